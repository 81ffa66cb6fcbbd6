// The desktop program: the main window, then the help and about windows.
#include <QApplication>

#include "ui/DesktopServices.h"
#include "ui/Look.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

int main(int argc, char* argv[]) {
    using namespace truth::ui;
    QApplication app(argc, argv);
    // The application title: task bar and message box captions.
    QApplication::setApplicationName(QStringLiteral("Таблица истинности"));
    QApplication::setDesktopFileName(QStringLiteral("truthtable"));
    InstallFontSubstitutions();
    KeepNoSettings();

    TDesktopServices services;
    TForm1 Form1(services);
    TForm2 Form2;
    TForm3 Form3;
    services.Form2 = &Form2;
    services.Form3 = &Form3;

    Form1.show();
    return app.exec();
}
