#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/TerminalProgress.h"
#include "cli/UsageTexts.h"
#include "engine/FormulaSyntax.h"
#include "engine/TruthError.h"
#include "engine/TruthWorkspace.h"

namespace truth::cli {
namespace {

// CLI11 takes "-$3", "-x1" and "-X1" for short options. No command has an
// option beginning with "$", "x", "X" or a digit, so such an argument is a
// value: a negative number, read like the variable-count field reads it.
bool IsOptionLike(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char c = arg[1];
    return !(c == '$' || c == 'x' || c == 'X' || (c >= '0' && c <= '9'));
}

bool IsNegativeValue(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-' && !IsOptionLike(arg); }

// The arguments for CLI11's parse, in its reversed order. When a negative
// hexadecimal value follows the subcommand, the subcommand's options are put
// first and its values, in their order, after a "--", where CLI11 reads
// every argument as a value.
std::vector<std::string> ParseArguments(int argc, const char* const* argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto sub = std::find_if(args.begin(), args.end(), [](const std::string& a) { return !a.starts_with('-'); });
    if (sub != args.end() && std::any_of(sub + 1, args.end(), IsNegativeValue)) {
        std::vector<std::string> options, values;
        bool marked = false;
        for (auto it = sub + 1; it != args.end(); ++it) {
            if (!marked && *it == "--") marked = true;
            else if (!marked && IsOptionLike(*it)) options.push_back(*it);
            else values.push_back(*it);
        }
        args.erase(sub + 1, args.end());
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("--");
        args.insert(args.end(), values.begin(), values.end());
    }
    std::reverse(args.begin(), args.end());
    return args;
}

// 0 once everything printed is out; output lost on a full disk or a closed
// stream is a failure, not a success.
int Flushed(std::ostream& out, std::ostream& err) {
    if (out.flush()) return 0;
    err << "Не удалось записать вывод\n";
    return 1;
}

}  // namespace

std::string VariableCountHelp() { return "Количество переменных, от 1 до " + std::to_string(kMaxVariables); }

std::string FormulaHelp() {
    std::string help = "Формула над x1..xN с операциями";
    for (const TOperator& op : kOperators) (help += ' ') += op.symbol;
    return help + " и скобками; пробелы и табуляции отбрасываются";
}

std::string FormulaArgument(const std::string& text) {
    // The formula field lets no blank in; other characters stay as written,
    // for the rewriting to keep them as text, as it always has here.
    std::string formula;
    for (char c : text)
        if (c != ' ' && c != '\t') formula += c;
    return formula;
}

std::unique_ptr<TProgress> TCommandContext::BeginProgress(const std::string& label) const {
    if (!progressTo) return nullptr;
    return std::make_unique<TTerminalProgress>(*progressTo, label);
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progress) {
    CLI::App app{"Таблица истинности: строит таблицу истинности булевой формулы.", "truthtable-cli"};
    UseRussianTexts(app);
    app.set_version_flag("--version", "truthtable-cli " TRUTHTABLE_VERSION, "Показать версию программы и выйти");
    app.require_subcommand(1);
    TCommandContext ctx{out, progress ? &err : nullptr};
    AddTableCommand(app, ctx);
    AddFileCommands(app, ctx);
    AddAnalyzeCommands(app, ctx);
    AddExplainCommands(app, ctx);
    try {
        std::vector<std::string> args = ParseArguments(argc, argv);
        app.parse(args);
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        return Flushed(out, err);
    } catch (const CLI::ParseError& e) {
        // The help and the usage are those of the subcommand given, if any,
        // under the program's name.
        if (e.get_exit_code() == 0) {
            out << app.help();
            return Flushed(out, err);
        }
        err << "truthtable-cli: " << UsageErrorMessage(app, e) << "\n" << app.help();
        return 2;
    } catch (const std::bad_alloc&) {
        out.flush();
        err << OutOfMemoryError("команда не выполнена").what() << "\n";
        return 1;
    } catch (const std::exception& e) {  // the program's errors
        out.flush();
        err << e.what() << "\n";
        return 1;
    }
    return Flushed(out, err);
}

}  // namespace truth::cli
