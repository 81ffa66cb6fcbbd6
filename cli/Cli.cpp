#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <exception>

namespace truth::cli {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Таблица истинности: строит таблицу истинности булевой формулы.", "truthtable-cli"};
    app.require_subcommand(1);
    TCommandContext ctx{out, err};
    AddTableCommand(app, ctx);
    AddFileCommands(app, ctx);
    AddAnalyzeCommands(app, ctx);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            out << app.help();
            return 0;
        }
        err << "truthtable-cli: " << e.what() << "\n";
        // The usage of the subcommand that failed, if there is one.
        const CLI::App* failed = &app;
        for (const CLI::App* sub : app.get_subcommands()) failed = sub;
        err << failed->help();
        return 2;
    } catch (const std::exception& e) {  // the program's errors, and running out of memory
        out.flush();
        err << e.what() << "\n";
        return 1;
    }
    // Output lost on a full disk or a closed stream is a failure, not a success.
    if (!out.flush()) {
        err << "Не удалось записать вывод\n";
        return 1;
    }
    return 0;
}

}  // namespace truth::cli
