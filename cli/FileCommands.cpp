// save and show: table files from the command line.
#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/Cli.h"
#include "cli/FileErrors.h"
#include "cli/FormulaNotation.h"
#include "cli/TableOutput.h"
#include "engine/Cp1251.h"
#include "engine/FormulaEvaluator.h"
#include "engine/IntConvert.h"
#include "engine/TruthError.h"
#include "files/TableFile.h"

namespace truth::cli {
namespace {

// save's options and callback.
void BuildSaveCommand(CLI::App* cmd, TCommandContext& ctx) {
    // N stays text here, so that the engine's StrToInt converts it rather than CLI11's own number
    // parser.
    struct TArgs {
        std::string n, formula, file;
        TNotationOption notation;
    };
    // The callback runs after this function has returned, and its copy of the pointer keeps the
    // parsed values alive.
    auto args = std::make_shared<TArgs>();
    cmd->add_option("N", args->n, VariableCountHelp())->required();
    cmd->add_option("ФОРМУЛА", args->formula, FormulaHelp())->required();
    cmd->add_option("ФАЙЛ", args->file, "Файл таблицы; существующий файл заменяется")->required();
    args->notation.Add(cmd);

    cmd->callback([args, &ctx] {
        // As in the window: fill with the typed N, compute, save with both texts.
        TTruthWorkspace ws;
        const std::string nText = Utf8ToCp1251(args->n);
        const int32_t n = StrToInt(nText);
        // Filling comes before the formula is converted because it checks N. ProgramFormula does
        // not complain about an N below 1 and leaves that refusal to its caller.
        FillTable(ws, n);
        // A textbook formula is saved as the program's, which the window computes.
        const std::string formula = args->notation.ProgramFormula(args->formula, n, ctx.err);
        // The results go into the workspace's StringGrid2, which both the check below and the
        // saving rely on, so the computation must precede them.
        TFormulaEvaluator::ComputeResults(ws, formula);
        // The window offers "save as" only once the first result cell holds a value.
        if (ws.StringGrid2.Cells(0, 0).empty())
            throw TruthError("Сохранять нечего: формула не дала результата, файл не записан");
        // Progress starts only after the check for results, so a refused save neither announces
        // itself nor touches the file.
        const auto progress = ctx.BeginProgress("Сохранение");
        try {
            SaveTableFile(args->file, formula, n, ws, progress.get());
        } catch (const InOutError& e) {
            // The file code's error is turned into a TruthError that names the path and gives the
            // reason in Russian.
            throw WriteFileError(e, args->file);
        }
    });
}

void AddSaveCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add("save",
                 "Заполняет таблицу для N переменных, вычисляет формулу и сохраняет таблицу в файл (.tabl).",
                 [&ctx](CLI::App* cmd) { BuildSaveCommand(cmd, ctx); });
}

// show's options and callback.
void BuildShowCommand(CLI::App* cmd, TCommandContext& ctx) {
    // Results is the default format, but Given() still tells an explicit --results from no flag at
    // all. The callback needs that difference to decide on the header.
    struct TArgs {
        std::string file;
        TTableFormatFlags format{TTableFormat::Results};
    };
    auto args = std::make_shared<TArgs>();
    cmd->add_option("ФАЙЛ", args->file, "Файл таблицы (.tabl)")->required();
    args->format.AddFlag(
        *cmd, TTableFormat::Csv, "Таблица в формате CSV, как у table --csv; наборы строятся по числу переменных");
    args->format.AddFlag(*cmd, TTableFormat::Results, "Только результаты, по одному в строке");
    args->format.AddFlag(*cmd, TTableFormat::Markdown, "Таблица в формате Markdown, как у table --markdown");
    args->format.AddFlag(*cmd, TTableFormat::Latex, "Таблица LaTeX (tabular), как у table --latex");

    cmd->callback([args, &ctx] {
        TTruthWorkspace ws;
        // The lambda is called at once, which lets table be const although a failed read is
        // translated on the way. It fills ws with the rows and returns what the header says; the
        // progress object is a temporary that lasts until the reading ends.
        const TOpenedTable table = [&] {
            try {
                return OpenTableFile(args->file, ws, ctx.BeginProgress("Чтение файла").get());
            } catch (const InOutError& e) {
                throw ReadFileError(e, args->file);
            }
        }();
        // The rows the header counts, but no more than the file holds: a
        // header may claim two billion rows over a few records.
        const auto rows = static_cast<int32_t>(std::min<int64_t>(ws.StringGrid2.RowCount(), table.records));
        const TTableFormat format = args->format.Chosen();
        if (format != TTableFormat::Results) {
            // These formats rebuild the assignments from the variable count, so a header with a
            // count of -1, or one above kMaxVariables, is refused. Plain results need no
            // assignments and are still printed for such a file.
            if (table.varCount < 0 || table.varCount > kMaxVariables)
                throw TruthError("В файле " + std::to_string(table.varCount) +
                                 " переменных: наборы строятся только для 0..." + std::to_string(kMaxVariables) +
                                 "; результаты печатает show --results");
            PrintTable(ctx.out, format, table.varCount, ws.StringGrid2, rows, ctx.BeginProgress("Вывод таблицы").get());
            return;
        }
        // Without --results, the header comes first.
        if (!args->format.Given()) {
            // The formula is held in Windows-1251 and has to become UTF-8 for the terminal. The
            // row count printed is the limited one, so it matches the number of result lines that
            // follow.
            ctx.out << "Формула: " << Cp1251ToUtf8(table.formula) << "\n"
                    << "Переменных: " << table.varCount << "\n"
                    << "Строк: " << rows << "\n";
        }
        PrintTable(ctx.out,
                   TTableFormat::Results,
                   table.varCount,
                   ws.StringGrid2,
                   rows,
                   ctx.BeginProgress("Вывод таблицы").get());
    });
}

void AddShowCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add("show",
                 "Открывает файл таблицы и печатает строки \"Формула: F\", \"Переменных: N\", \"Строк: R\", "
                 "затем R результатов, по одному в строке (пустой результат - пустая строка).",
                 [&ctx](CLI::App* cmd) { BuildShowCommand(cmd, ctx); });
}

}  // namespace

// The order of these calls is the order in which the two commands are registered.
void AddFileCommands(TCommands& commands, TCommandContext& ctx) {
    AddSaveCommand(commands, ctx);
    AddShowCommand(commands, ctx);
}

}  // namespace truth::cli
