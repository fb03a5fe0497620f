/*
 * Builds the show controller's page for its device name and active script. Both can be set, as
 * quoted text, or queried by sending the mnemonic alone, while the script's edit date can only be
 * queried. OnInitPage puts the opening texts back into the edits that Build created.
 */
#include "pages/show/OverseerTabDlg4.h"

#include "pages/config/ConfigFields.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/show/OverseerCommands.h"

#include <QLineEdit>

using namespace OverseerCommands;

COverseerTabDlg4::COverseerTabDlg4(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void COverseerTabDlg4::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Device Name"));
    m_deviceNameEdit = ConfigFields::Text(*this, b, QStringLiteral("Device Name"), m_deviceName);
    b.Button(QStringLiteral("Set"), Reads(m_deviceName),
             [this] { return QuotedCommand(m_deviceName, kDeviceName); });
    b.Button(QStringLiteral("Get"), kDeviceName);

    b.Group(QStringLiteral("Active Script"));
    m_activeScriptEdit = ConfigFields::Text(*this, b, QStringLiteral("Active Script"), m_activeScript);
    b.Button(QStringLiteral("Set"), Reads(m_activeScript),
             [this] { return QuotedCommand(m_activeScript, kActiveScript); });
    b.Button(QStringLiteral("Get"), kActiveScript);

    b.Group(QStringLiteral("Active Script Edit Date"));
    // Placed without a binding, so it has no member and a read back takes nothing from it.
    m_editDate = new QLineEdit;
    m_editDate->setReadOnly(true);
    b.Place(m_editDate, QStringLiteral("Active Script Edit Date"));
    b.Button(QStringLiteral("Get"), kScriptEditDate);
}

// Writes to the edits directly, so m_deviceName and m_activeScript change only when a Set button
// reads them.
void COverseerTabDlg4::OnInitPage() {
    m_deviceNameEdit->setText(QString::fromLatin1(kDeviceNameAtOpen));
    m_activeScriptEdit->setText(QString::fromLatin1(kActiveScriptAtOpen));
    m_editDate->setText(QString::fromLatin1(kEditDateAtOpen));
}

namespace {
const PageRegistration kRegistered = RegisterPage<COverseerTabDlg4>(PageKind::OverseerNameScript);
}
