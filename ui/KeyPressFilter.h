// Gives an edit field a key-press handler in the manner of a Windows edit:
// the handler sees each typed character (Backspace is 8, Ctrl+letter the
// control character, so Ctrl+C, Ctrl+V and Ctrl+X are 3, 22 and 24) and
// discards it by setting it to 0. Keys that type nothing (arrows, Delete,
// Shift+Insert, Tab) and the context menu pass unfiltered.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace truth::ui {

/// The character a key press types, or nothing when it types none.
/// 0 stands for a key that types nothing an edit field would accept
/// (Alt+letter, Ctrl+digit), so the handler discards it.
std::optional<char16_t> TypedCharacter(const QKeyEvent& event);

class TKeyPressFilter : public QObject {
public:
    using THandler = std::function<void(char16_t& key)>;

    /// Installs itself on `edit`, which owns it.
    TKeyPressFilter(QLineEdit* edit, THandler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    THandler handler_;
};

}  // namespace truth::ui
