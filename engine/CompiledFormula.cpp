/*
 * Turns a formula's text into a program plus the row-number bit each variable reads, so SlotWords
 * can run it without touching a cell.
 */
#include "engine/CompiledFormula.h"

#include <optional>

#include "engine/ProgramColumn.h"

namespace truth {

TCompiledFormula CompileOverTable(std::string_view formula, const TTextGrid& assignments, int32_t rows) {
    TCompiledFormula compiled;
    compiled.templ = MakeTemplate(formula);
    CheckTemplate(compiled.templ);
    compiled.program = TFormulaProgram::Compile(compiled.templ);
    const std::vector<TVariableUse>& vars = compiled.program.Variables();
    for (const TVariableUse& v : vars) {
        const std::optional<int> bit = assignments.BinaryRowsBit(v.number - 1, rows);
        // Stopping at the first failure keeps inputBits a prefix of the variables, so its size is
        // the index FirstUnread needs.
        if (!bit) break;
        compiled.inputBits.push_back(*bit);
    }
    // A formula without variables gives 0 == 0 and takes the binary path.
    compiled.binaryRows = compiled.inputBits.size() == vars.size();
    if (compiled.binaryRows && compiled.program.Error()) throw *compiled.program.Error();
    return compiled;
}

std::vector<uint64_t> SlotWords(const TCompiledFormula& compiled, int64_t rows, TProgress* progress) {
    return detail::RunSlotWords(compiled.program, compiled.inputBits, rows, progress);
}

}  // namespace truth
