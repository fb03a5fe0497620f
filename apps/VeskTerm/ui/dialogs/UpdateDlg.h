#pragma once

#include "settings/TerminalSettings.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class UpdateCheck;

/// "Update Vesk Terminal": runs the update check on demand and edits whether it also runs at start-up.
/// Only OK keeps the check box's value (Result() after exec() returned Accepted); closing the window
/// otherwise discards it.
class UpdateDlg : public QDialog {
    Q_OBJECT
public:
    UpdateDlg(TerminalSettings settings, UpdateCheck& check, QWidget* parent = nullptr);

    TerminalSettings Result() const { return m_settings; }

    void accept() override;

private:
    void OnCheckClicked();

    TerminalSettings m_settings;
    UpdateCheck& m_check;
    QPushButton* m_checkButton = nullptr;
    QCheckBox* m_onStartupCheck = nullptr;
};
