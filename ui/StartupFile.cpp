/*
 * Turns command-line arguments into a start action and opens a named file through the form's own
 * Open command. ParseStartupArguments sorts the list into run, help, version or error without
 * touching the form. For a run with a file, OpenFileFromArguments stores the name in
 * TPresetOpenServices and triggers N5; the next ExecuteOpen hands that name out in place of a
 * dialog. The form must have been given that same services object, or the preset does not reach
 * it.
 */
#include "ui/StartupFile.h"

#include <QAction>
#include <utility>

#include "ui/Unit1.h"

namespace truth::ui {

bool TPresetOpenServices::ExecuteOpen(TFileDialog& dialog) {
    if (!preset_) return inner_.ExecuteOpen(dialog);
    // The preset is cleared as it is read, so a second open is passed on to the inner services
    // again.
    dialog.FileName = *std::exchange(preset_, std::nullopt);
    return true;
}

TStartup ParseStartupArguments(const QStringList& arguments) {
    // Help and version win over everything before "--", so that they work
    // before the toolkit has read (and removed) its own options.
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
        // Option values are not skipped in this pass: "-title --help" still gives Help.
        if (arguments[i] == QLatin1String("--help") || arguments[i] == QLatin1String("-h"))
            return {TStartup::Help, {}, {}};
        if (arguments[i] == QLatin1String("--version")) return {TStartup::Version, {}, {}};
    }
    // The toolkit's own options, answered by it (and gone from its argument
    // list once it has started); the first group takes a value.
    static const QStringList withValue = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "qwindowtitle",
                                          "qwindowicon",
                                          "style",
                                          "stylesheet",
                                          "session",
                                          "display",
                                          "geometry",
                                          "title",
                                          "name",
                                          "visual",
                                          "ncols",
                                          "cmap"};
    static const QStringList withoutValue = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    TStartup startup;
    // Cleared by the first "--"; after it "-a.tabl" is a file name, and so is a second "--".
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QLatin1String("--")) {
            options = false;
            continue;
        }
        // A lone "-" is not an option and is taken as a file name.
        if (options && a.startsWith(u'-') && a.size() > 1) {
            // One or two leading dashes name the same option: "-style" and "--style=fusion" both
            // give "style".
            QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
            const bool joined = name.contains(u'=');
            name = name.section(u'=', 0, 0);
            if (withoutValue.contains(name) || name.startsWith(QLatin1String("qmljsdebugger"))) continue;
            if (withValue.contains(name)) {
                // Without "=" the value is the next argument and is stepped over: "-style fusion
                // a.tabl" leaves only "a.tabl" as the file.
                if (!joined) ++i;
                continue;
            }
        }
        if (options && a.startsWith(u'-') && a.size() > 1)
            return {
                TStartup::Error, {}, QStringLiteral("неизвестный параметр «%1»; справка: truthtable --help").arg(a)};
        if (!startup.file.isEmpty())
            return {TStartup::Error, {}, QStringLiteral("лишний аргумент «%1»: открывается один файл").arg(a)};
        startup.file = a;
    }
    return startup;
}

QString StartupHelpText() {
    return QStringLiteral(
        "Использование: truthtable [ФАЙЛ.tabl]\n"
        "               truthtable -- ФАЙЛ\n"
        "Таблица истинности для заданной формулы: окно программы. Файл таблицы, если он\n"
        "назван, открывается сразу, как командой «Открыть...»; имя, начинающееся с «-»,\n"
        "пишется после «--».\n"
        "\n"
        "  -h, --help   эта справка\n"
        "  --version    версия программы\n"
        "\n"
        "Таблица, анализ и решения без окна: truthtable-cli --help\n");
}

void OpenFileFromArguments(TForm1& form, TPresetOpenServices& services, const QStringList& arguments) {
    const TStartup startup = ParseStartupArguments(arguments);
    if (startup.action != TStartup::Run || startup.file.isEmpty()) return;
    // Set before the trigger, because trigger() runs the connected handler before it returns.
    services.PresetOpen(startup.file);
    form.N5->trigger();
}

}  // namespace truth::ui
