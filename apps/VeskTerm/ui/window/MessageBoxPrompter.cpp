/*
 * Shows a Prompt as a modal QMessageBox over the parent window, waits for the click and turns the
 * pressed button into an Answer. Choosing a save file goes to Qt's own file dialog in the same
 * way. The parent is held by a QPointer, so once that window is destroyed the boxes open without a
 * parent.
 */
#include "window/MessageBoxPrompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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
    // Stays null except for the prompt that adds this button, so the check after exec() is skipped
    // for the others.
    QAbstractButton* saveElsewhere = nullptr;
    switch (prompt.buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::RetrySaveElsewhereDiscard:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Discard);
        saveElsewhere = box.addButton(QStringLiteral("Save Elsewhere..."), QMessageBox::AcceptRole);
        box.setDefaultButton(QMessageBox::Retry);
        // Closing the box must not drop the changes: it asks again.
        box.setEscapeButton(box.button(QMessageBox::Retry));
        break;
    }
    const int result = box.exec();
    // A button added by text has no standard code in the result of exec(), so it is recognised by
    // its pointer before the switch.
    if (saveElsewhere && box.clickedButton() == saveElsewhere)
        return Answer::SaveElsewhere;
    switch (result) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Discard: return Answer::Discard;
    // Ok arrives here as well. A Yes/No prompt must not answer Ok, so an unlisted result counts as
    // No there.
    default: return prompt.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

QString MessageBoxPrompter::ChooseSaveFile(const QString& title, const QString& suggestion) {
    return QFileDialog::getSaveFileName(m_parent, title, suggestion,
                                        QStringLiteral("Settings (*.conf);;All files (*)"));
}
