// Qt's own texts (file dialogs, message box buttons, the edit fields'
// context menu) in Russian, like the program's.
#pragma once

class QCoreApplication;

namespace truth::ui {

/// Loads Qt's Russian translations, whatever the user's locale; false when
/// they are not installed (Qt's English texts stay).
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace truth::ui
