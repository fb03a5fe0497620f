/*
 * The dialog edits its own copy of the settings but shares one UpdateCheck with its caller. Its
 * button is disabled before a check starts and enabled again by the Finished signal, whoever
 * started that check. The check box reaches the copy only in accept(), so Result() holds the old
 * choice until then.
 */
#include "dialogs/UpdateDlg.h"

#include "dialogs/DialogControls.h"
#include "session/UpdateCheck.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Update Vesk Terminal");
} // namespace

UpdateDlg::UpdateDlg(TerminalSettings settings, UpdateCheck& check, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)), m_check(check) {
    using namespace DialogControls;
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    m_checkButton = new QPushButton(QStringLiteral("Check for Updates"), this);
    Name(*m_checkButton, kTitle, m_checkButton->text());
    // Push buttons in a QDialog are auto-default, so Enter could otherwise start a check.
    m_checkButton->setAutoDefault(false);
    connect(m_checkButton, &QPushButton::clicked, this, &UpdateDlg::OnCheckClicked);
    layout->addWidget(m_checkButton);

    m_onStartupCheck = new QCheckBox(QStringLiteral("Check for updates on startup"), this);
    Name(*m_onStartupCheck, kTitle, m_onStartupCheck->text());
    // Only the value 1 shows as ticked; any other is written back as 0 on OK if left alone.
    m_onStartupCheck->setChecked(m_settings.checkUpdateOnLaunch == 1);
    layout->addWidget(m_onStartupCheck);

    layout->addWidget(OkButton(*this, kTitle));

    // A check started elsewhere (at start-up) may still be running; one at a time.
    m_checkButton->setEnabled(!m_check.IsRunning());
    // With this as context the connection ends with the dialog, so a check that outlives it cannot
    // reach a deleted button.
    connect(&m_check, &UpdateCheck::Finished, this, [this] { m_checkButton->setEnabled(true); });
}

void UpdateDlg::OnCheckClicked() {
    m_checkButton->setEnabled(false);
    if (!m_check.Start(UpdateCheck::Variant::Dialog))
        return; // an earlier check is still running; its end enables the button again
}

void UpdateDlg::accept() {
    m_settings.checkUpdateOnLaunch = m_onStartupCheck->isChecked() ? 1 : 0;
    QDialog::accept();
}
