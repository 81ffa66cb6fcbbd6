#include "ui/DesktopServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

namespace truth::ui {

namespace {

// "description|pattern" to Qt's "description (pattern)".
QString QtNameFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0) return filter;
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + u')';
}

bool Execute(TFileDialog& dialog, QFileDialog::AcceptMode mode) {
    QFileDialog box(QApplication::activeWindow(), dialog.Title, dialog.InitialDir);
    box.setAcceptMode(mode);
    // Neither dialog checks the name: open takes one that does not exist,
    // save replaces an existing file without asking.
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.Filter.isEmpty()) box.setNameFilter(QtNameFilter(dialog.Filter));
    box.setOption(QFileDialog::HideNameFilterDetails);  // the description alone, as given
    box.setDefaultSuffix(dialog.DefaultExt);
    if (!dialog.FileName.isEmpty()) box.selectFile(dialog.FileName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.FileName = box.selectedFiles().front();
    return true;
}

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

}  // namespace

QString ApplicationTitle() { return QApplication::applicationDisplayName(); }

void KeepNoSettings() {
    // The file dialog stores its history and view in Qt's settings when it is
    // destroyed; a folder that cannot exist makes those writes go nowhere.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

bool TDesktopServices::ExecuteOpen(TFileDialog& dialog) { return Execute(dialog, QFileDialog::AcceptOpen); }

bool TDesktopServices::ExecuteSave(TFileDialog& dialog) { return Execute(dialog, QFileDialog::AcceptSave); }

void TDesktopServices::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void TDesktopServices::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, text); }

void TDesktopServices::ShowHelp() {
    if (Form2) Form2->exec();
}

void TDesktopServices::ShowAbout() {
    if (Form3) Form3->exec();
}

}  // namespace truth::ui
