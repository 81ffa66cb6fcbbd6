// The desktop program: the main window, then the help and about windows.
#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/QtTranslations.h"
#include "ui/StartupFile.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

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
    QApplication app(argc, argv);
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
