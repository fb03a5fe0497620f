/*
 * Builds rows of a button and its field under a Get/Set switch. AddRow stores both widgets in
 * arrays indexed by the Button value, and ApplyEnabling walks these arrays when the page opens or
 * the mode changes. A press reads the mode and the jack, in Set mode the row's field too, and then
 * has NetworkCommands build the message for the current product. OnInitPage writes through widget
 * pointers that Build sets, so Build has to come first.
 */
#include "pages/config/NetworkTabDlg.h"

#include "catalogue/ProductInfo.h"
#include "pages/config/ConfigFields.h"
#include "settings/SettingsStore.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Put into the fields at each opening in place of earlier entries; they do not show what the
// device is set to.
const QString kDefaultIp = QStringLiteral("192.168.0.254");
const QString kDefaultMask = QStringLiteral("255.255.255.0");
const QString kDefaultGateway = QStringLiteral("192.168.0.1");
const QString kDefaultUsername = QStringLiteral("admin");

// The field a row's button sends in Set mode.
const void* ValueField(const NetworkCommands::Fields& fields, NetworkCommands::Button button) {
    using Button = NetworkCommands::Button;
    // The address returned is the key the field was bound under, so each case has to name the same
    // member as its row in Build.
    switch (button) {
    case Button::DhcpEnable: return &fields.dhcp;
    case Button::IpAddress: return &fields.ipAddress;
    case Button::SubnetMask: return &fields.subnetMask;
    case Button::Gateway: return &fields.gateway;
    case Button::Username: return &fields.username;
    case Button::Password: return &fields.password;
    case Button::DeviceId: return &fields.deviceId;
    }
    return nullptr;
}
} // namespace

CNetworkTabDlg::CNetworkTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {
    SetCaption(QStringLiteral("Network"));
}

void CNetworkTabDlg::LoadSettings(const SettingsStore& store) {
    // The shipped default steps in only when the store has no entry. The value is kept for
    // OnInitPage, which writes it into the field.
    m_defaultPassword = store.ReadString(QString::fromLatin1(kDefaultPasswordSetting))
                            .value_or(QString::fromLatin1(kShippedDefaultPassword));
}

void CNetworkTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Configuration"));
    // The second choice, Set, is the one the code below tests for as m_mode == 1.
    b.RadioPair(QStringLiteral("Get"), QStringLiteral("Set"), m_mode, [this] { ModeClicked(); });
    b.EndGroup();

    // The jack (or reproducer) a command is meant for; kept by its text, and its position for "R%02d".
    m_jackLabel = b.Text(QStringLiteral("Ethernet Jack"));
    m_jackList = new QComboBox;
    b.Place(m_jackList, QStringLiteral("Ethernet Jack"));
    m_jackLabel->setBuddy(m_jackList);
    // Text and index are taken together so that they describe the same item; an empty list gives
    // an empty text and -1. Since reading this binding refreshes both, the buttons need to name
    // only jackText.
    Bind({m_jackList, [this] { ConfigFields::ShowText(m_jackList, m_fields.jackText); },
          [this]() -> QString {
              m_fields.jackText = m_jackList->currentText();
              m_fields.jackIndex = m_jackList->currentIndex();
              return {};
          },
          &m_fields.jackText});
    b.Row();

    const QString on = QStringLiteral("On"), off = QStringLiteral("Off");
    // One row per setting: the button, then its field (labelled by the button).
    AddRow(b, Button::DhcpEnable, QStringLiteral("DHCP Enable"), [&](const QString& label) {
        // Off stands first, so the index 0 that OnInitPage selects means DHCP off.
        return m_dhcpList = ConfigFields::TextList(*this, b, label, {off, on}, m_fields.dhcp, false);
    });
    AddRow(b, Button::IpAddress, QStringLiteral("IP Address"), [&](const QString& label) {
        return m_ipAddress = ConfigFields::Address(*this, b, label, m_fields.ipAddress);
    });
    AddRow(b, Button::SubnetMask, QStringLiteral("Subnet Mask"), [&](const QString& label) {
        return m_subnetMask = ConfigFields::Address(*this, b, label, m_fields.subnetMask);
    });
    AddRow(b, Button::Gateway, QStringLiteral("Gateway"), [&](const QString& label) {
        return m_gateway = ConfigFields::Address(*this, b, label, m_fields.gateway);
    });
    AddRow(b, Button::Username, QStringLiteral("Username"), [&](const QString& label) {
        return m_username = ConfigFields::Text(*this, b, label, m_fields.username);
    });
    AddRow(b, Button::Password, QStringLiteral("Password"), [&](const QString& label) {
        m_password = ConfigFields::Text(*this, b, label, m_fields.password);
        m_password->setEchoMode(QLineEdit::Password);
        return m_password;
    });
    AddRow(b, Button::DeviceId, QStringLiteral("Device ID"), [&](const QString& label) {
        // OnInitPage gives Device ID no starting text, so this editor is reached only through
        // m_fieldsOf.
        return ConfigFields::Integer(
            *this, b, label, m_fields.deviceId,
            IntegerField::Range{NetworkCommands::kDeviceIdMin, NetworkCommands::kDeviceIdMax});
    });
}

void CNetworkTabDlg::AddRow(CPageBuilder& b, Button button, const QString& label,
                            const std::function<QWidget*(const QString&)>& makeField) {
    // A button reads the mode, the jack and, in Set mode only, its own row's field.
    m_buttons[std::size_t(button)] = b.Button(label, Reads(m_mode, m_fields.jackText), [this, button] {
        // In Set mode a Device ID out of range stops its own button but not IP Address; in Get
        // mode it stops neither. The empty command returned on a refusal sends nothing.
        if (m_mode == 1 && !ReadBackOnly({ValueField(m_fields, button)}))
            return PageCommand();
        return Command(button);
    });
    // Runs after b.Button so that the field follows its button in the row. It is called at once
    // and not stored, which is why the callers' lambdas may capture locals by reference.
    m_fieldsOf[std::size_t(button)] = makeField(label);
    b.Row();
}

PageCommand CNetworkTabDlg::Command(Button button) {
    // The set flag has no binding of its own, so it is brought up to date from m_mode before each
    // build.
    m_fields.set = m_mode == 1;
    return NetworkCommands::Build(button, m_fields, *Product());
}

void CNetworkTabDlg::OnInitPage() {
    // Product() is dereferenced here, in Command and in ApplyEnabling, so the page needs its
    // product before it opens.
    const QStringList jacks = NetworkCommands::JackItems(*Product());
    // Without this, a second opening would append the jacks again.
    m_jackList->clear();
    m_jackList->addItems(jacks);
    // For a product without jacks nothing is selected and the list is hidden, but it stays bound,
    // so read-back then stores -1 as the jack index.
    m_jackList->setCurrentIndex(jacks.isEmpty() ? -1 : 0);
    m_jackLabel->setVisible(!jacks.isEmpty());
    m_jackList->setVisible(!jacks.isEmpty());

    m_dhcpList->setCurrentIndex(0);
    // Written to the editors, not the members, which take these values when the fields are read
    // back.
    m_ipAddress->setText(kDefaultIp);
    m_subnetMask->setText(kDefaultMask);
    m_gateway->setText(kDefaultGateway);
    m_username->setText(kDefaultUsername);
    m_password->setText(m_defaultPassword);
    // The mode is not reset above, so the enabling has to follow whichever mode is still held.
    ApplyEnabling();
}

void CNetworkTabDlg::ModeClicked() {
    // Brings the clicked choice into m_mode; without it the enabling would follow the previous
    // mode. Quiet, so that a bad entry elsewhere raises no message on a mere change of mode.
    ReadBack(ReadBackMode::Quiet);
    ApplyEnabling();
}

void CNetworkTabDlg::ApplyEnabling() {
    const bool set = m_mode == 1;
    for (int i = 0; i < kButtonCount; ++i) {
        // The cast needs the Button values to run from 0 to kButtonCount - 1 without gaps, and
        // Build to have added a row for each, or there would be no widget to enable.
        const auto button = Button(i);
        m_buttons[std::size_t(i)]->setEnabled(NetworkCommands::ButtonEnabled(button, *Product(), set));
        // Button and field follow separate rules, so a button can be usable while its field is
        // not.
        m_fieldsOf[std::size_t(i)]->setEnabled(NetworkCommands::FieldEnabled(button, *Product(), set));
    }
}

namespace {
// Kept for its initialiser: the RegisterPage call ties the class to PageKind::Network during
// static initialisation.
const PageRegistration kRegistered = RegisterPage<CNetworkTabDlg>(PageKind::Network);
}
