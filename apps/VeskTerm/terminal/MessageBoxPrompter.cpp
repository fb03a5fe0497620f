/*
 * Shows a prompt as a modal QMessageBox, blocks in exec() until it closes, and turns the button
 * that closed it into an Answer.
 */
#include "terminal/MessageBoxPrompter.h"

#include <QMessageBox>

Prompter::Answer MessageBoxPrompter::Show(const Prompt& prompt) {
    QMessageBox box(m_parent);
    box.setWindowTitle(prompt.title.isEmpty() ? QStringLiteral("Vesk Terminal") : prompt.title);
    box.setText(prompt.text);
    switch (prompt.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (prompt.buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Ok arrives here, as does a result not matched above. For a Yes/No box such a result counts
    // as No, so that only an explicit Yes is taken as consent.
    default: return prompt.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}
