// The desktop program: the main window, then the help and about windows.
#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/QtTranslations.h"
#include "ui/StartupFile.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace {

constexpr const char* kNoDisplay =
    "truthtable: нет дисплея — окну программы негде открыться (не заданы DISPLAY и WAYLAND_DISPLAY).\n"
    "Запустите программу в графическом сеансе; таблицу без окон строит truthtable-cli.\n";

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The platforms the toolkit will try: "-platform NAME" on the command line,
// else QT_QPA_PLATFORM ("wayland;xcb" tries both), else its default.
QString RequestedPlatforms(int argc, char* argv[]) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return Set("QT_QPA_PLATFORM") ? QString::fromLocal8Bit(std::getenv("QT_QPA_PLATFORM")) : QStringLiteral("xcb");
}

// Whether every platform tried needs a display server that is not there.
// Qt aborts the program (SIGABRT) when no platform can start; this is said
// first, with a message, and the exit status 1.
bool NoDisplay(int argc, char* argv[]) {
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET")) return false;
    for (const QString& entry : RequestedPlatforms(argc, argv).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.startsWith(QLatin1String("xcb")) && !name.startsWith(QLatin1String("wayland"))) return false;
    }
    return true;
}

// While the toolkit starts: its messages as usual, but a fatal one (a display
// that does not answer, a platform plugin that cannot load) ends the program
// with status 1 instead of an abort.
void OnStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        std::fputs("truthtable: окна программы не удалось открыть.\n", stderr);
        std::_Exit(1);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace truth::ui;
    // The program's own arguments need no display: answered before the
    // toolkit starts.
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw.append(QString::fromLocal8Bit(argv[i]));
    const TStartup startup = ParseStartupArguments(raw);
    switch (startup.action) {
        case TStartup::Help: std::fputs(StartupHelpText().toUtf8().constData(), stdout); return 0;
        case TStartup::Version: std::puts("truthtable " TRUTHTABLE_VERSION); return 0;
        case TStartup::Error: std::fprintf(stderr, "truthtable: %s\n", startup.message.toUtf8().constData()); return 2;
        case TStartup::Run: break;
    }
    if (NoDisplay(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    const QtMessageHandler usual = qInstallMessageHandler(OnStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    // The application title: task bar and message box captions.
    QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
    QApplication::setDesktopFileName(QStringLiteral("truthtable"));
    // Every window's icon: the installed theme icon, else the built-in PNGs.
    QIcon builtinIcon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        builtinIcon.addFile(QStringLiteral(":/icons/truthtable-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("truthtable"), builtinIcon));
    InstallFontSubstitutions();
    KeepNoSettings();
    InstallQtTranslations(app);

    TDesktopServices desktop;
    TPresetOpenServices services(desktop);
    TForm1 Form1(services);
    TForm2 Form2;
    TForm3 Form3;
    desktop.Form2 = &Form2;
    desktop.Form3 = &Form3;

    Form1.show();
    // "truthtable FILE.tabl": opened once the window is up, by the Open command.
    QTimer::singleShot(0, &Form1, [&] { OpenFileFromArguments(Form1, services, QApplication::arguments()); });
    return app.exec();
}
