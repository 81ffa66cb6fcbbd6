#include "engine/CompiledFormula.h"

#include <optional>

namespace truth::detail {

TCompiledFormula CompileOverTable(std::string_view formula, const TTextGrid& assignments, int32_t rows) {
    TCompiledFormula compiled;
    compiled.templ = MakeTemplate(formula);
    CheckTemplate(compiled.templ);
    compiled.program = TFormulaProgram::Compile(compiled.templ);
    const std::vector<TVariableUse>& vars = compiled.program.Variables();
    for (const TVariableUse& v : vars) {
        const std::optional<int> bit = assignments.BinaryRowsBit(v.number - 1, rows);
        if (!bit) break;
        compiled.inputBits.push_back(*bit);
    }
    compiled.binaryRows = compiled.inputBits.size() == vars.size();
    if (compiled.binaryRows && compiled.program.Error()) throw *compiled.program.Error();
    return compiled;
}

}  // namespace truth::detail
