/*
 * A line edit whose plain Up and Down keys step through a string history. Up hands the current
 * text to the history, Down does not; when nothing comes back, the text stays.
 */
#include "window/CustomStringEdit.h"

#include "session/CustomStringHistory.h"

#include <QKeyEvent>

CCustomStringEdit::CCustomStringEdit(CustomStringHistory& history, QWidget* parent)
    : QLineEdit(parent), m_history(history) {}

void CCustomStringEdit::keyPressEvent(QKeyEvent* event) {
    // Keypad arrows carry KeypadModifier, so it is ignored; Shift+Up still reaches QLineEdit.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const std::optional<QString> recalled =
            event->key() == Qt::Key_Up ? m_history.Older(text()) : m_history.Newer();
        // setText puts the cursor at the end, ready for editing the recalled string.
        if (recalled)
            setText(*recalled);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
