/*
 * Translates key presses into the characters they type and shows each to a handler before the line
 * edit acts on it. TypedCharacter does the translation; eventFilter then lets the event through,
 * swallows it, or inserts the accepted text itself.
 */
#include "ui/KeyPressFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace truth::ui {

std::optional<char16_t> TypedCharacter(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    // Tested before the text, since these keys can carry a control character as theirs.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete) return std::nullopt;
    // Ctrl together with Alt is how AltGr may arrive, so it goes on to the ordinary text below.
    if (ctrl && !alt) {
        // Ctrl+V gives 22, its place in the alphabet.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char16_t>(key - Qt::Key_A + 1);
        if (key == Qt::Key_Backspace) return u'\x7f';
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return u'\n';
        if (event.text().isEmpty()) return std::nullopt;
        return u'\0';
    }
    if (key == Qt::Key_Backspace) return u'\b';
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return u'\r';
    if (key == Qt::Key_Escape) return u'\x1b';
    if (event.text().isEmpty()) return std::nullopt;
    if (alt && !ctrl) return u'\0';
    return event.text().front().unicode();
}

TKeyPressFilter::TKeyPressFilter(QLineEdit* edit, THandler handler)
    : QObject(edit), edit_(edit), handler_(std::move(handler)) {
    // Typed text must arrive as key presses, where it can be filtered.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // A drop would insert text without a key press.
    edit->setAcceptDrops(false);
    edit->installEventFilter(this);
}

bool TKeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const std::optional<char16_t> typed = TypedCharacter(*keyEvent);
    // No character typed: the edit handles the key unfiltered.
    if (!typed) return false;
    const QString text = keyEvent->text();
    if (text.size() <= 1 || *typed < u' ') {
        char16_t key = *typed;
        handler_(key);
        // Ctrl+H types a backspace, which the line edit would not act on.
        if (key == u'\b' && keyEvent->key() != Qt::Key_Backspace) {
            edit_->backspace();
            return true;
        }
        // True swallows the discarded key; false passes the original event on to the edit.
        return key == 0;
    }
    // Several characters in one event: each is filtered on its own.
    QString accepted;
    for (const QChar ch : text) {
        char16_t key = ch.unicode();
        handler_(key);
        if (key != 0) accepted.append(QChar(key));
    }
    // Inserted in one go; when every character was discarded, the edit and its selection stay
    // untouched.
    if (!accepted.isEmpty()) edit_->insert(accepted);
    return true;
}

}  // namespace truth::ui
