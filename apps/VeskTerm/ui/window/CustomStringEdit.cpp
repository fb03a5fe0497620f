#include "window/CustomStringEdit.h"

#include "session/CustomStringHistory.h"

#include "session/TerminalSession.h"

#include <QCheckBox>
#include <QKeyEvent>

CCustomStringEdit::CCustomStringEdit(CustomStringHistory& history, QWidget* parent)
    : QLineEdit(parent), m_history(history) {
    // The form a newcomer needs first: text in quotes, then a carriage return.
    setPlaceholderText(QString::fromLatin1(kPlaceholder));
}

QCheckBox* CCustomStringEdit::MakeAppendCrBox(TerminalSession& session, QWidget* send) {
    auto* box = new QCheckBox(QStringLiteral("Append CR"), send->parentWidget());
    QWidget::setTabOrder(send, box);
    box->setObjectName(QStringLiteral("appendCr"));
    box->setAccessibleName(box->text());
    box->setAccessibleDescription(QStringLiteral("Custom String/Append CR"));
    box->setToolTip(QStringLiteral("Add a carriage return (0x0D) to each string sent from this box"));
    box->setChecked(session.Settings().customStringAppendCr);
    QObject::connect(box, &QCheckBox::toggled, box,
                     [&session](bool on) { session.Settings().customStringAppendCr = on; });
    QObject::connect(&session, &TerminalSession::SettingsLoaded, box,
                     [box, &session] { box->setChecked(session.Settings().customStringAppendCr); });
    return box;
}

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
