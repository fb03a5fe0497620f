#pragma once

#include "settings/TerminalSettings.h"

#include <QDialog>

class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;

/// "Advanced Configuration": the repeat function that resends the last message periodically. Works
/// on a copy of the settings; Result() is meaningful after exec() returned Accepted.
class CAdvConfigDlg : public QDialog {
    Q_OBJECT
public:
    CAdvConfigDlg(TerminalSettings settings, Prompter& prompter, QWidget* parent = nullptr);

    TerminalSettings Result() const { return m_settings; }

    void accept() override;

private:
    void UpdateEnabledStates();

    TerminalSettings m_settings;
    Prompter& m_prompter;
    QCheckBox* m_repeatCheck = nullptr;
    QLabel* m_periodLabel = nullptr;
    QLineEdit* m_periodEdit = nullptr;
    QLabel* m_unitLabel = nullptr;
};
