// table: fill, compute and print a truth table.
#include <CLI/CLI.hpp>

#include "cli/Cli.h"
#include "cli/FormulaNotation.h"
#include "cli/TableOutput.h"
#include "engine/Cp1251.h"
#include "engine/FormulaEvaluator.h"
#include "engine/IntConvert.h"

namespace truth::cli {

namespace {

// table's options and callback.
void BuildTableCommand(CLI::App* cmd, TCommandContext& ctx) {
    struct TArgs {
        std::string n, formula;
        TNotationOption notation;
        bool summary = false;
        TTableFormatFlags format{TTableFormat::Text};
    };
    // Shared, because the parser writes into these fields and the callback reads them after this
    // function has returned. The callback's copy of the pointer keeps them alive; ctx is held by
    // reference and must outlive the command.
    auto args = std::make_shared<TArgs>();
    cmd->add_option("N", args->n, VariableCountHelp())->required();
    cmd->add_option("ФОРМУЛА", args->formula, FormulaHelp())->required();
    args->notation.Add(cmd);
    args->format.AddFlag(*cmd, TTableFormat::Csv, "Таблица в формате CSV");
    args->format.AddFlag(*cmd, TTableFormat::Results, "Только результаты, по одному в строке");
    args->format.AddOtherFlag(
        *cmd, "--summary", args->summary, "Итог: rows=R ones=A zeros=B other=C и вывод, тавтология ли это");
    args->format.AddFlag(*cmd, TTableFormat::Markdown, "Таблица в формате Markdown, для отчёта");
    args->format.AddFlag(*cmd, TTableFormat::Latex, "Таблица LaTeX (окружение tabular), для отчёта");

    cmd->callback([args, &ctx] {
        TTruthWorkspace ws;
        // The order matters: N is read first, the table is filled for it, and only then can the
        // formula be computed over the rows. Converting the formula needs n too, and may write to
        // the error stream.
        const int32_t n = StrToInt(Utf8ToCp1251(args->n));
        FillTable(ws, n);
        TFormulaEvaluator::ComputeResults(ws, args->notation.ProgramFormula(args->formula, n, ctx.err));
        const int32_t rows = ws.StringGrid1.RowCount();
        if (args->summary) {
            // Counted in parts, so that a terminal can show how far it is.
            const auto progress = ctx.BeginProgress("Подсчёт");
            TColumnTally t;
            // 2^24 rows a part: 30 variables give 2^30 rows and 64 parts, while up to 24 variables
            // fit in one. The last part is cut off at the number of rows.
            constexpr int64_t kPart = int64_t{1} << 24;
            for (int64_t r = 0; r < rows; r += kPart) {
                ReportProgress(progress.get(), r, rows);
                const TColumnTally part = ws.StringGrid2.TallyColumn(0, r, std::min<int64_t>(rows, r + kPart));
                t.ones += part.ones;
                t.zeros += part.zeros;
                t.other += part.other;
            }
            ctx.out << "rows=" << rows << " ones=" << t.ones << " zeros=" << t.zeros << " other=" << t.other << "\n";
            // Results that are neither one nor zero count against both verdicts: with 4 rows,
            // ones=3 and other=1 is not a tautology.
            if (t.ones == rows) ctx.out << "Тавтология: формула истинна во всех строках\n";
            else if (t.zeros == rows) ctx.out << "Противоречие: формула ложна во всех строках\n";
            else ctx.out << "Ни тавтология, ни противоречие\n";
            return;
        }
        const auto progress = ctx.BeginProgress("Вывод таблицы");
        // Without a format flag Chosen() falls back to Text. The progress object is only lent, so
        // it has to live until printing ends.
        PrintTable(ctx.out, args->format.Chosen(), n, ws.StringGrid2, rows, progress.get());
    });
}

}  // namespace

// The options are built when the lambda is called, not necessarily here, so ctx has to stay alive
// as long as the commands do.
void AddTableCommand(TCommands& commands, TCommandContext& ctx) {
    commands.Add("table",
                 "Заполняет таблицу для N переменных, вычисляет формулу в каждой строке и печатает таблицу: "
                 "заголовок x1 ... xN F, затем строки с наборами значений и результатом.",
                 [&ctx](CLI::App* cmd) { BuildTableCommand(cmd, ctx); });
}

}  // namespace truth::cli
