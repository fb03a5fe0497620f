/*
 * Builds the show controller's Redundant page: partner address, Ethernet jack, master/slave role
 * and timeout. Set buttons build a command from one field, and Get buttons send the same setting's
 * mnemonic alone. The two lists store a position instead of text, through PositionList. Build
 * creates the controls, and OnInitPage then fills the jack list and restores the opening values,
 * as the jack entries depend on the product.
 */
#include "pages/show/OverseerTabDlg3.h"

#include "catalogue/ProductInfo.h"
#include "pagelogic/config/NetworkCommands.h"
#include "pages/config/ConfigFields.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/show/OverseerCommands.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace OverseerCommands;

COverseerTabDlg3::COverseerTabDlg3(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

QComboBox* COverseerTabDlg3::PositionList(CPageBuilder& b, const QString& label, int& position) {
    auto* list = new QComboBox;
    list->setEditable(true);
    // Keeps typed text from being added as a new entry, which would change the positions the
    // commands rely on.
    list->setInsertPolicy(QComboBox::NoInsert);
    b.Place(list, label);
    int* field = &position;
    // A position past the end shows no entry: with m_jack 1 and a one-entry list, 1 < 1 fails and
    // -1 is set. The jack list is still empty when Build ends, so even position 0 gives -1 there.
    Bind({list, [list, field] { list->setCurrentIndex(*field < list->count() ? *field : -1); },
          [list, field]() -> QString {
              *field = list->findText(list->currentText(), Qt::MatchExactly);
              return {};
          },
          field});
    return list;
}

void COverseerTabDlg3::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Redundant IP Address"));
    m_addressEdit = ConfigFields::Address(*this, b, QStringLiteral("Redundant IP Address"), m_address);
    b.Button(QStringLiteral("Set"), Reads(m_address), [this] { return RedundantAddressCommand(m_address); });
    b.Button(QStringLiteral("Get"), kRedundantAddress);

    b.Group(QStringLiteral("Redundant Ethernet Jack"));
    // Left empty here, unlike the master/slave list, whose entries do not depend on the product.
    m_jackList = PositionList(b, QStringLiteral("Redundant Ethernet Jack"), m_jack);
    m_jackSet =
        b.Button(QStringLiteral("Set"), Reads(m_jack), [this] { return RedundantJackCommand(m_jack); });
    m_jackGet = b.Button(QStringLiteral("Get"), kRedundantJack);

    b.Group(QStringLiteral("Master Slave"));
    m_masterSlaveList = PositionList(b, QStringLiteral("Master Slave"), m_masterSlave);
    m_masterSlaveList->addItems(MasterSlaveEntries());
    b.Button(QStringLiteral("Set"), Reads(m_masterSlave),
             [this] { return MasterSlaveCommand(m_masterSlave); });
    b.Button(QStringLiteral("Get"), kMasterSlave);

    b.Group(QStringLiteral("Master Slave Timeout Period"));
    m_timeoutEdit = ConfigFields::Text(*this, b, QStringLiteral("Master Slave Timeout Period"), m_timeout);
    b.Text(QStringLiteral("ms"))->setWordWrap(false);
    b.Button(QStringLiteral("Set"), Reads(m_timeout),
             [this] { return ArgumentCommand(m_timeout, kMasterSlaveTimeout); });
    b.Button(QStringLiteral("Get"), kMasterSlaveTimeout);
}

void COverseerTabDlg3::OnInitPage() {
    // Without a product the page behaves as for a single jack.
    const bool dual = Product() && Product()->hasDualEthernet != 0;
    m_addressEdit->setText(QString::fromLatin1(NetworkCommands::DottedAddress(kAddressAtOpen)));
    // Clearing first keeps the entries from doubling when the page is initialised again, and lets
    // the list change with the product.
    m_jackList->clear();
    m_jackList->addItems(JackEntries(dual));
    m_jackList->setCurrentIndex(0);
    // These calls change the controls only; the members follow at the next read back.
    m_masterSlaveList->setCurrentIndex(0);
    m_timeoutEdit->setText(QString::fromLatin1(kTimeoutAtOpen));
    // One jack: there is nothing to choose.
    m_jackList->setEnabled(dual);
    m_jackSet->setEnabled(dual);
    m_jackGet->setEnabled(dual);
}

namespace {
const PageRegistration kRegistered = RegisterPage<COverseerTabDlg3>(PageKind::OverseerRedundant);
}
