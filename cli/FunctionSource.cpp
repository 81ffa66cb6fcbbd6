#include "cli/FunctionSource.h"

#include "cli/Cli.h"
#include "engine/Cp1251.h"
#include "engine/IntConvert.h"
#include "engine/TruthWorkspace.h"
#include "files/TableFile.h"
#include "function/Report.h"

namespace truth::cli {

int ReadVariableCount(const std::string& text) {
    const int32_t n = StrToInt(Utf8ToCp1251(text));
    TTruthWorkspace ws;
    FillTable(ws, n);  // checks N as the table command does
    return n;
}

void TFunctionSource::AddOptions(CLI::App* cmd) {
    nOpt = cmd->add_option("N", n, VariableCountHelp());
    formulaOpt = cmd->add_option("ФОРМУЛА", formula, FormulaHelp());
    fileOpt = cmd->add_option("--file", file, "Файл таблицы (.tabl); строк в нём — степень двойки")->type_name("ФАЙЛ");
    vectorOpt = cmd->add_option("--vector",
                                vector,
                                "Вектор значений, например 01101011; длина — степень двойки, не меньше 2; - — со "
                                "стандартного ввода, @ФАЙЛ — из файла")
                    ->type_name("ЗНАЧЕНИЯ");
    fileOpt->excludes(vectorOpt);
}

bool TFunctionSource::ByFormula(const char* command) const {
    const bool byFormula = nOpt->count() > 0 || formulaOpt->count() > 0;
    if (byFormula + (fileOpt->count() > 0) + (vectorOpt->count() > 0) != 1 || (byFormula && formulaOpt->count() == 0))
        throw CLI::ValidationError(command, "функцию задаёт одно из трёх: N и ФОРМУЛА, --file или --vector");
    return byFormula;
}

TBitFunction TFunctionSource::Read(const char* command, TProgress* progress) const {
    const bool byFormula = ByFormula(command);
    if (vectorOpt->count() > 0) return VectorFunction(VectorArgument(vector));
    if (!byFormula) {
        TTruthWorkspace ws;
        TStageProgress opening(progress, 0, 1, 2), reading(progress, 1, 2, 2);
        OpenTableFile(file, ws, opening.Get());
        return ColumnFunction(ws.StringGrid2, 0, ws.StringGrid2.RowCount(), reading.Get());
    }
    const int count = ReadVariableCount(n);
    return FormulaFunction(count, Utf8ToCp1251(FormulaArgument(formula)), progress);
}

}  // namespace truth::cli
