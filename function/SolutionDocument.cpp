/*
 * Writes a solution as its value vector, one character per table row, ending the line.
 */
#include "function/SolutionDocument.h"

namespace truth {

void WriteSolution(std::ostream& out, const TSolution& solution, TDocumentFormat, const TDocumentOptions&) {
    out << solution.vector << "\n";
}

void WritePostSystem(std::ostream&, const TPostSystem&, const std::vector<std::string>&, TDocumentFormat) {}

}  // namespace truth
