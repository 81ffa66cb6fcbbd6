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

// The subcommand's option that `arg` spells: "--name", "--name=VALUE" or
// "-c" exactly as the command declares it, else null.
const CLI::Option* OptionSpelled(const CLI::App& cmd, const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") return nullptr;
    const bool isLong = arg[1] == '-';
    if (!isLong && arg.size() != 2) return nullptr;
    const std::string name = isLong ? arg.substr(2, arg.find('=') - 2) : arg.substr(1);
    for (const CLI::Option* opt : cmd.get_options())
        if (isLong ? opt->check_lname(name) : opt->check_sname(name)) return opt;
    return nullptr;
}

// "--" and a letter: what CLI11 would take for a long option.
bool LongOptionLike(const std::string& arg) {
    return arg.size() > 2 && arg.starts_with("--") &&
           ((arg[2] >= 'a' && arg[2] <= 'z') || (arg[2] >= 'A' && arg[2] <= 'Z'));
}

// Whether the command's positional value number `place` (from 0) is a
// formula: N and a file name never begin with "--" and a letter, so such an
// argument there is a mistyped option, not a value.
bool FormulaPlace(const CLI::App& cmd, size_t place) {
    for (const CLI::Option* opt : cmd.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        const std::string& name = opt->get_name();
        if (opt->get_items_expected_max() > 1) {
            // post's "N ФОРМУЛА": N first, the formulas after it.
            const size_t blank = name.find(' ');
            return (place == 0 ? name.substr(0, blank) : name.substr(blank + 1)).starts_with("ФОРМУЛА");
        }
        if (place == 0) return name.starts_with("ФОРМУЛА");
        --place;
    }
    return false;
}

// The arguments for CLI11's parse, in its reversed order. After the
// subcommand, an argument is an option only when it spells one of that
// command's options; the argument after an option that takes a value is its
// value, whatever it begins with, and so are those after post's --vector up
// to its next option; every other argument is a positional value (a formula
// may be "-x1", "-v" or "++", a vector "-01"). The options go first, each
// with its value, then the positional values after "--", where CLI11 takes
// every argument for a value. A "--" of the user's own makes the rest values.
// The command named is built here, before its options are looked at.
std::vector<std::string> ParseArguments(const CLI::App& app, TCommands& commands, int argc, const char* const* argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto sub = std::find_if(args.begin(), args.end(), [](const std::string& a) { return !a.starts_with('-'); });
    const std::vector<const CLI::App*> named =
        sub == args.end() ? std::vector<const CLI::App*>{}
                          : app.get_subcommands([&](const CLI::App* s) { return s->check_name(*sub); });
    if (!named.empty()) {
        const CLI::App& cmd = *named.front();
        commands.Build(cmd);
        std::vector<std::string> options, values;
        bool listLast = false;  // the last option takes a list, which would swallow a "--" after it
        bool valueMissing = false;
        for (auto it = sub + 1; it != args.end(); ++it) {
            const std::string& arg = *it;
            if (arg == "--") {
                values.insert(values.end(), it + 1, args.end());
                break;
            }
            const CLI::Option* opt = OptionSpelled(cmd, arg);
            if (!opt) {
                if (LongOptionLike(arg) && !FormulaPlace(cmd, values.size())) options.push_back(arg);
                else values.push_back(arg);
                continue;
            }
            listLast = false;
            const size_t eq = arg.find('=');
            if (opt->get_items_expected_max() == 0 || (eq != std::string::npos && eq + 1 < arg.size())) {
                options.push_back(arg);
            } else {
                // "--name VALUE" or "--name=" with an empty value: CLI11 takes
                // the argument after the name as it is.
                const std::string name = arg.substr(0, eq);
                options.push_back(name);
                if (eq != std::string::npos) options.emplace_back();
                else if (it + 1 != args.end()) options.push_back(*++it);
                else valueMissing = true;
            }
            if (opt->get_items_expected_max() <= 1) continue;
            // Each further value of a list given as "--name VALUE", so that
            // CLI11 takes it as it is.
            const std::string name = arg.substr(0, eq);
            for (; it + 1 != args.end() && *(it + 1) != "--" && !OptionSpelled(cmd, *(it + 1)); ++it) {
                options.push_back(name);
                options.push_back(*(it + 1));
            }
            listLast = true;
        }
        args.erase(sub + 1, args.end());
        args.insert(args.end(), options.begin(), options.end());
        // An option without its value comes last, where CLI11 reports it.
        if (!values.empty() && !valueMissing) {
            args.push_back("--");
            if (listLast) args.push_back("--");
            args.insert(args.end(), values.begin(), values.end());
        }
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
    return help +
           " и скобками; пробелы и табуляции отбрасываются. Или в записи из учебника: (x ∨ y) → ¬z ⊕ x (см. "
           "--notation)";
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

void TCommands::Add(const std::string& name, const std::string& description, TBuild build) {
    CLI::App* cmd = app_.add_subcommand(name, description);
    unbuilt_.emplace_back(cmd, std::move(build));
    // Entered by the parse though argv named it nowhere ParseArguments
    // looks ("nosuch table 2 x1"): built before its arguments are read.
    cmd->preparse_callback([this, cmd](size_t) { Build(*cmd); });
}

void TCommands::Build(const CLI::App& cmd) {
    const auto it = std::find_if(unbuilt_.begin(), unbuilt_.end(), [&](const auto& u) { return u.first == &cmd; });
    if (it == unbuilt_.end()) return;
    CLI::App* built = it->first;
    const TBuild build = std::move(it->second);
    unbuilt_.erase(it);
    // What CLI11 copies from the parent into a subcommand it adds.
    built->formatter(app_.get_formatter());
    if (const CLI::Option* help = app_.get_help_ptr())
        built->set_help_flag(help->get_name(false, true), help->get_description());
    build(built);
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progress) {
    CLI::App app{"Таблица истинности: строит таблицу истинности булевой формулы.", "truthtable-cli"};
    app.require_subcommand(1);
    TCommandContext ctx{out, err, progress ? &err : nullptr};
    // The commands come first, while the app has no help flag: CLI11 would
    // copy it into each, a good part of adding one. A command gets the app's
    // texts when built.
    app.set_help_flag();
    TCommands commands(app);
    AddTableCommand(commands, ctx);
    AddFileCommands(commands, ctx);
    AddAnalyzeCommands(commands, ctx);
    AddExplainCommands(commands, ctx);
    AddExpressCommand(commands, ctx);
    UseRussianTexts(app);
    app.set_version_flag("--version", "truthtable-cli " TRUTHTABLE_VERSION, "Показать версию программы и выйти");
    try {
        std::vector<std::string> args = ParseArguments(app, commands, argc, argv);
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
