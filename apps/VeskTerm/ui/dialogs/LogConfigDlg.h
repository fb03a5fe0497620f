#pragma once

#include "settings/TerminalSettings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

/// "Log Configuration": how the log renders data and which labels it writes, how much of it is kept
/// in memory, and whether it is also appended to a file. Works on a copy of the settings; Result() is
/// meaningful after exec() returned Accepted.
class CLogConfigDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLogConfigDlg(TerminalSettings settings, QWidget* parent = nullptr);

    TerminalSettings Result() const { return m_settings; }

private:
    TerminalSettings m_settings;
    QButtonGroup* m_modeButtons = nullptr;
    QCheckBox* m_detailsCheck = nullptr;
    QCheckBox* m_timeStampCheck = nullptr;
    QCheckBox* m_millisecondsCheck = nullptr;
    QSpinBox* m_limit = nullptr;
    QCheckBox* m_autoLogCheck = nullptr;
    QLineEdit* m_autoLogFile = nullptr;
};
