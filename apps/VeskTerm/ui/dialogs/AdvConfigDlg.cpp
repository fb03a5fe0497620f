#include "dialogs/AdvConfigDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/FieldValidation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Advanced Configuration");
const QString kRepeatGroup = QStringLiteral("Repeating Commands");
} // namespace

CAdvConfigDlg::CAdvConfigDlg(TerminalSettings settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)), m_prompter(prompter) {
    using namespace DialogControls;
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(kRepeatGroup, this);
    auto* groupLayout = new QVBoxLayout(group);
    m_repeatCheck = new QCheckBox(QStringLiteral("Send Command Repeatedly"), group);
    Name(*m_repeatCheck, kRepeatGroup, m_repeatCheck->text());
    m_repeatCheck->setChecked(m_settings.repeatEnabled);
    // clicked comes from the user and not from setChecked, so the constructor calls
    // UpdateEnabledStates itself once all the widgets exist.
    connect(m_repeatCheck, &QCheckBox::clicked, this, &CAdvConfigDlg::UpdateEnabledStates);
    groupLayout->addWidget(m_repeatCheck);

    auto* periodRow = new QHBoxLayout;
    m_periodLabel = new QLabel(QStringLiteral("Repeat Period"), group);
    m_periodEdit = new QLineEdit(QString::number(m_settings.repeatPeriodMs), group);
    Name(*m_periodEdit, kRepeatGroup, QStringLiteral("Repeat Period"));
    m_periodLabel->setBuddy(m_periodEdit);
    m_unitLabel = new QLabel(QStringLiteral("ms"), group);
    periodRow->addWidget(m_periodLabel);
    periodRow->addWidget(m_periodEdit);
    periodRow->addWidget(m_unitLabel);
    groupLayout->addLayout(periodRow);
    layout->addWidget(group);

    layout->addWidget(OkCancelButtons(*this, kTitle));
    UpdateEnabledStates();
}

void CAdvConfigDlg::UpdateEnabledStates() {
    const bool on = m_repeatCheck->isChecked();
    m_periodLabel->setEnabled(on);
    m_periodEdit->setEnabled(on);
    m_unitLabel->setEnabled(on);
}

void CAdvConfigDlg::accept() {
    // The period counts only while the repeat is on; below the shortest one the line would be flooded.
    int period = 0;
    const bool read =
        m_repeatCheck->isChecked()
            ? FieldValidation::ReadIntInRange(*m_periodEdit, m_prompter, RepeatSettings::kMinRepeatPeriodMs,
                                              RepeatSettings::kMaxRepeatPeriodMs, period)
            : FieldValidation::ReadInt(*m_periodEdit, m_prompter, period);
    if (!read)
        return;
    m_settings.repeatPeriodMs = period;
    m_settings.repeatEnabled = m_repeatCheck->isChecked();
    QDialog::accept();
}
