#include "dialogs/ConnectionConfig.h"

#include "catalogue/ProductInfo.h"
#include "channels/NetworkSerialAddress.h"
#include "channels/SerialPortList.h"
#include "channels/SerialPortWatch.h"
#include "dialogs/DialogControls.h"
#include "dialogs/FieldValidation.h"
#include "session/Prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Connection Setup");
const QString kConnectionGroup = QStringLiteral("Connection");
const QString kProtocolGroup = QStringLiteral("Protocol");
const QString kSerialGroup = QStringLiteral("Serial Options");
const QString kEthernetGroup = QStringLiteral("Ethernet Options");
const QString kUnitGroup = QStringLiteral("Unit Address");

constexpr int kUnitAddressMin = 0;
constexpr int kUnitAddressMax = 127;

// Every octet is optional, so a half-typed address such as "10." or "10..3" is accepted, while
// "256" or a fifth part cannot be typed. DottedAddress fills the gaps later.
QRegularExpressionValidator* AddressValidator(QObject* parent) {
    static const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?");
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(%1\\.){0,3}%1$").arg(octet)),
                                           parent);
}

// An empty field and a number of any length both pass; accept() does the real reading and range
// check.
QRegularExpressionValidator* DigitsValidator(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*$")), parent);
}

// A list entry: the port, and what the system says of it where that is known.
QString EntryText(const QString& name, const SerialPortList::PortDetails* details) {
    if (!details)
        return SerialPortList::ShownName(name);
    SerialPortList::PortDetails shown = *details;
    // The entry names the port as it is stored; the stable name of a kernel name is stored only on a pick.
    shown.stableName = SerialPortList::IsStableName(name) ? name : QString();
    // A name that is neither a stable name nor the kernel name in the details, such as a link that
    // leads to the port, is shown under its own name. The system's summary follows after a dash
    // when there is one.
    if (shown.stableName.isEmpty() && name != details->kernelName)
        return shown.Summary().isEmpty() ? name : QStringLiteral("%1 \u2014 %2").arg(name, shown.Summary());
    return shown.DisplayText();
}

bool CarriesUnitAddress(const ProductInfo& product, const ProtocolInfo* current) {
    if (!current || !product.hasDeviceId)
        return false;
    return current->protocol == ProtocolPioneer || current->protocol == ProtocolPioneerVeskNet;
}

} // namespace

QString DottedAddress(const QString& text) {
    QStringList parts = text.split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QString());
    QStringList dotted;
    for (int i = 0; i < 4; ++i)
        dotted.append(QString::number(std::clamp(parts[i].toInt(), 0, 255)));
    return dotted.join(QLatin1Char('.'));
}

CConnectionConfig::CConnectionConfig(TerminalSettings settings, const ProtocolPicks& picks,
                                     Prompter& prompter, QWidget* parent, ConnectionConfigOptions options)
    : QDialog(parent), m_settings(std::move(settings)), m_product(picks.Product()),
      m_protocols(picks.protocols), m_prompter(prompter), m_serialAvailable(options.serialAvailable),
      m_ethernetAvailable(options.ethernetAvailable), m_listFreePorts(std::move(options.listFreePorts)),
      m_describePorts(std::move(options.describePorts)) {
    if (!m_listFreePorts)
        m_listFreePorts = SerialPortList::FreeSystemPorts;
    if (!m_describePorts)
        m_describePorts = SerialPortList::SystemPorts;
    setWindowTitle(kTitle);
    BuildControls();
    ShowValues();
    FillProtocolList();
    FillPortList();
    FillRateList();
    UpdateEnabledStates();
    if (options.watchPorts) {
        m_portWatch = new SerialPortWatch(this);
        connect(m_portWatch, &SerialPortWatch::Changed, this, &CConnectionConfig::RefreshPortList);
        m_portWatch->Start();
    }
}

void CConnectionConfig::BuildControls() {
    using namespace DialogControls;
    auto* layout = new QVBoxLayout(this);

    auto* connectionGroup = new QGroupBox(kConnectionGroup, this);
    auto* connectionLayout = new QHBoxLayout(connectionGroup);
    m_kindButtons = new QButtonGroup(this);
    const std::array<QString, 3> kindLabels = {QStringLiteral("Serial"), QStringLiteral("Ethernet"),
                                               QStringLiteral("USB")};
    std::array<QAbstractButton*, 3> radios{};
    for (int kind = 0; kind < 3; ++kind) {
        auto* radio = new QRadioButton(kindLabels[size_t(kind)], connectionGroup);
        Name(*radio, kConnectionGroup, kindLabels[size_t(kind)]);
        m_kindButtons->addButton(radio, kind);
        connectionLayout->addWidget(radio);
        radios[size_t(kind)] = radio;
    }
    m_serialRadio = radios[Serial];
    m_ethernetRadio = radios[Ethernet];
    m_usbRadio = radios[Usb];
    connect(m_kindButtons, &QButtonGroup::idClicked, this,
            [this](int id) { OnKindClicked(ConnectionKind(id)); });
    layout->addWidget(connectionGroup);

    auto* protocolGroup = new QGroupBox(kProtocolGroup, this);
    auto* protocolLayout = new QVBoxLayout(protocolGroup);
    m_protocolList = new QComboBox(protocolGroup);
    Name(*m_protocolList, kProtocolGroup, QStringLiteral("Protocol"));
    protocolLayout->addWidget(m_protocolList);
    connect(m_protocolList, &QComboBox::currentIndexChanged, this, &CConnectionConfig::OnProtocolChosen);
    layout->addWidget(protocolGroup);

    m_serialGroup = new QGroupBox(kSerialGroup, this);
    auto* serialLayout = new QFormLayout(m_serialGroup);
    m_portList = new QComboBox(m_serialGroup);
    // The system does not list every usable device (pseudo-terminals, links under /dev/serial), so a
    // name may also be typed, or the address of a network serial server.
    m_portList->setEditable(true);
    m_portList->setInsertPolicy(QComboBox::NoInsert);
    m_portList->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0 or socket://HOST:PORT"));
    Name(*m_portList, kSerialGroup, QStringLiteral("COM Port"));
    m_portLabel = AddRow(*serialLayout, QStringLiteral("COM Port"), *m_portList);
    // Entries show what the system says of each port; the name stored is the entry's data.
    m_portList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_portList->setMinimumContentsLength(24);
    connect(m_portList, &QComboBox::currentIndexChanged, this, &CConnectionConfig::OnPortChosen);
    connect(m_portList->lineEdit(), &QLineEdit::textEdited, this, &CConnectionConfig::OnPortTyped);
    m_showAllPortsCheck = new QCheckBox(QStringLiteral("Show all ports"), m_serialGroup);
    Name(*m_showAllPortsCheck, kSerialGroup, QStringLiteral("Show all ports"));
    serialLayout->addRow(m_showAllPortsCheck);
    connect(m_showAllPortsCheck, &QCheckBox::toggled, this, &CConnectionConfig::RefreshPortList);
    m_reconnectCheck =
        new QCheckBox(QStringLiteral("Reopen the port when the adapter returns"), m_serialGroup);
    Name(*m_reconnectCheck, kSerialGroup, QStringLiteral("Reopen the port when the adapter returns"));
    serialLayout->addRow(m_reconnectCheck);
    m_rateList = new QComboBox(m_serialGroup);
    Name(*m_rateList, kSerialGroup, QStringLiteral("Baud Rate"));
    AddRow(*serialLayout, QStringLiteral("Baud Rate"), *m_rateList);
    connect(m_rateList, &QComboBox::currentIndexChanged, this, &CConnectionConfig::OnRateChosen);
    layout->addWidget(m_serialGroup);

    m_ethernetGroup = new QGroupBox(kEthernetGroup, this);
    auto* ethernetLayout = new QFormLayout(m_ethernetGroup);
    m_addressEdit = new QLineEdit(m_ethernetGroup);
    m_addressEdit->setValidator(AddressValidator(m_addressEdit));
    Name(*m_addressEdit, kEthernetGroup, QStringLiteral("Product IP Address"));
    m_addressLabel = AddRow(*ethernetLayout, QStringLiteral("Product IP Address"), *m_addressEdit);
    connect(m_addressEdit, &QLineEdit::textEdited, this, &CConnectionConfig::OnAddressEdited);
    m_localPortEdit = new QLineEdit(m_ethernetGroup);
    m_localPortEdit->setValidator(DigitsValidator(m_localPortEdit));
    Name(*m_localPortEdit, kEthernetGroup, QStringLiteral("Local Port"));
    m_localPortLabel = AddRow(*ethernetLayout, QStringLiteral("Local Port"), *m_localPortEdit);
    m_productPortEdit = new QLineEdit(m_ethernetGroup);
    m_productPortEdit->setValidator(DigitsValidator(m_productPortEdit));
    Name(*m_productPortEdit, kEthernetGroup, QStringLiteral("Product Port"));
    m_productPortLabel = AddRow(*ethernetLayout, QStringLiteral("Product Port"), *m_productPortEdit);
    layout->addWidget(m_ethernetGroup);

    auto* unitGroup = new QGroupBox(kUnitGroup, this);
    auto* unitLayout = new QFormLayout(unitGroup);
    m_sendUnitAddressCheck = new QCheckBox(QStringLiteral("Send Unit Address"), unitGroup);
    Name(*m_sendUnitAddressCheck, kUnitGroup, QStringLiteral("Send Unit Address"));
    unitLayout->addRow(m_sendUnitAddressCheck);
    connect(m_sendUnitAddressCheck, &QCheckBox::clicked, this, &CConnectionConfig::UpdateEnabledStates);
    m_unitAddressEdit = new QLineEdit(unitGroup);
    m_unitAddressEdit->setValidator(DigitsValidator(m_unitAddressEdit));
    Name(*m_unitAddressEdit, kUnitGroup, QStringLiteral("Unit Address (0-127)"));
    m_unitAddressLabel = AddRow(*unitLayout, QStringLiteral("Unit Address (0-127)"), *m_unitAddressEdit);
    layout->addWidget(unitGroup);

    layout->addWidget(OkCancelButtons(*this, kTitle));
}

void CConnectionConfig::ShowValues() {
    // A connection value without a button gives null here and leaves the radio buttons unchecked.
    if (QAbstractButton* radio = m_kindButtons->button(m_settings.connection))
        radio->setChecked(true);
    m_addressEdit->setText(m_settings.productIpAddress);
    m_localPortEdit->setText(QString::number(m_settings.localUdpPort));
    m_productPortEdit->setText(QString::number(m_settings.productUdpPort));
    m_sendUnitAddressCheck->setChecked(m_settings.sendUnitAddress);
    m_reconnectCheck->setChecked(m_settings.serialReconnect);
    m_unitAddressEdit->setText(QString::number(m_settings.unitAddress));
}

void CConnectionConfig::FillProtocolList() {
    const QSignalBlocker blocker(m_protocolList);
    m_protocolList->clear();
    const auto kind = ConnectionKind(m_settings.connection);
    if (kind < 0 || kind >= kConnectionKindCount)
        return;
    const ProtocolInfo* selected = m_protocols[size_t(kind)];
    for (const auto& entry : m_product.ProtocolsOf(kind)) {
        m_protocolList->addItem(entry->DisplayName());
        if (entry.get() == selected)
            m_protocolList->setCurrentIndex(m_protocolList->count() - 1);
    }
}

void CConnectionConfig::FillPortList() {
    const QSignalBlocker blocker(m_portList);
    m_portList->clear();
    m_portList->setToolTip(QString());
    const bool showAll = m_showAllPortsCheck->isChecked();
    const QList<SerialPortList::PortDetails> known = m_describePorts(showAll);
    const auto detailsFor = [&known](const QString& kernel) -> const SerialPortList::PortDetails* {
        for (const SerialPortList::PortDetails& port : known)
            if (!kernel.isEmpty() && port.kernelName == kernel)
                return &port;
        return nullptr;
    };
    QStringList listedKernels;
    const auto add = [&](const QString& name, const SerialPortList::PortDetails* details) {
        const QString kernel = SerialPortList::CurrentKernelName(name);
        // A stable name and the kernel name it leads to are one port.
        if (!kernel.isEmpty() && listedKernels.contains(kernel))
            return;
        listedKernels.append(kernel);
        const QString text = EntryText(name, details);
        m_portList->addItem(text, name);
        m_portList->setItemData(m_portList->count() - 1, text, Qt::ToolTipRole);
    };
    for (const QString& name : m_listFreePorts(m_settings.comPort))
        add(name, detailsFor(SerialPortList::CurrentKernelName(name)));
    // The network ports used lately: the system lists none of them. Whether a server answers is
    // only known by connecting, which the list never does.
    for (const QString& url : RecentSerialUrls::Split(m_settings.recentSerialUrls))
        if (m_portList->findData(url) < 0)
            add(url, nullptr);
    // Slots that report no hardware are never opened to check them; they are listed only on request.
    if (showAll)
        for (const SerialPortList::PortDetails& port : known)
            if (!port.backed)
                add(port.kernelName, &port);

    if (m_portList->count() == 0) {
        // Nothing to choose from: keep the stored name on show so that OK does not lose it.
        m_serialAvailable = false;
        m_portList->setEditText(m_settings.comPort);
        return;
    }
    const int stored = m_portList->findData(m_settings.comPort);
    if (stored >= 0 || m_settings.comPort.isEmpty()) {
        m_portList->setCurrentIndex(std::max(stored, 0));
        m_settings.comPort = m_portList->currentData().toString();
        return;
    }
    // The stored port is missing or busy: it stays shown and kept. Putting the first free port in its
    // place would send the next command to whatever device sits there; the send fails instead, and
    // another port is used only when the user picks it.
    m_portList->setCurrentIndex(-1);
    m_portList->setEditText(m_settings.comPort);
    m_portList->setToolTip(
        QStringLiteral("%1 is not free now; pick another port to change it.").arg(m_settings.comPort));
}

// Runs when the port watch reports a change and when "Show all ports" is toggled. The text and the
// entry count are read first, because FillPortList clears the list and the field.
void CConnectionConfig::RefreshPortList() {
    // A name being typed is not replaced by the refresh.
    const bool typed = m_portList->currentIndex() < 0 ||
                       m_portList->currentText() != m_portList->itemText(m_portList->currentIndex());
    // This also covers a stored port that is missing: no entry is current, its name is the text,
    // and writing it back changes nothing.
    const QString typedText = m_portList->currentText();
    if (typed && !typedText.trimmed().isEmpty())
        m_settings.comPort = typedText.trimmed();
    const bool hadPorts = m_portList->count() > 0;
    FillPortList();
    // Only a list that goes from empty to filled makes serial usable again. If it already had
    // ports, the flag stays as it was, so a false given by the caller is not overturned by a mere
    // refresh.
    if (m_portList->count() > 0 && !hadPorts)
        m_serialAvailable = true;
    // If the typed name has turned up as an entry, FillPortList has selected it and that entry
    // stays; otherwise the text is put back just as it was typed.
    if (typed && m_portList->findData(m_settings.comPort) < 0)
        m_portList->setEditText(typedText);
    UpdateEnabledStates();
}

void CConnectionConfig::FillRateList() {
    const QSignalBlocker blocker(m_rateList);
    m_rateList->clear();
    const ProtocolInfo* serial = m_protocols[Serial];
    if (serial && !serial->baudRates.isEmpty())
        m_rateList->addItems(serial->baudRates.split(QLatin1Char(',')));
    if (m_rateList->count() > 0) {
        int index = m_rateList->findText(m_settings.baudRate);
        // A stored rate the product does not list stays as it is until the user picks another one.
        if (index < 0 && !m_settings.baudRate.isEmpty()) {
            m_rateList->insertItem(0, m_settings.baudRate);
            index = 0;
        }
        if (index < 0 && serial)
            index = m_rateList->findText(serial->defaultBaud);
        m_rateList->setCurrentIndex(std::max(index, 0));
        m_settings.baudRate = m_rateList->currentText();
    }
    m_rateList->setEnabled(m_rateList->count() > 0);
}

void CConnectionConfig::UpdateEnabledStates() {
    m_protocolList->setEnabled(m_protocolList->count() > 0);

    const bool unitAddress = CarriesUnitAddress(m_product, CurrentProtocol());
    m_sendUnitAddressCheck->setEnabled(unitAddress);
    const bool unitAddressField = unitAddress && m_sendUnitAddressCheck->isChecked();
    m_unitAddressLabel->setEnabled(unitAddressField);
    m_unitAddressEdit->setEnabled(unitAddressField);

    // The group itself stays enabled: disabling it would also disable the rate list, which is
    // usable whenever it has entries (FillRateList), also when no port was found.
    const bool serial = m_serialAvailable && m_product.Offers(Serial);
    m_serialRadio->setEnabled(serial);
    m_portLabel->setEnabled(serial);
    m_portList->setEnabled(serial);

    const bool ethernet = m_ethernetAvailable && m_product.Offers(Ethernet);
    m_ethernetRadio->setEnabled(ethernet);
    m_ethernetGroup->setEnabled(ethernet);
    for (QWidget* w : {static_cast<QWidget*>(m_addressLabel), static_cast<QWidget*>(m_addressEdit),
                       static_cast<QWidget*>(m_localPortLabel), static_cast<QWidget*>(m_localPortEdit),
                       static_cast<QWidget*>(m_productPortLabel), static_cast<QWidget*>(m_productPortEdit)})
        w->setEnabled(ethernet);

    m_usbRadio->setEnabled(m_product.Offers(Usb));
}

void CConnectionConfig::OnKindClicked(ConnectionKind kind) {
    m_settings.connection = kind;
    if (QAbstractButton* radio = m_kindButtons->button(kind))
        radio->setChecked(true);
    FillProtocolList();
    FillRateList();
    UpdateEnabledStates();
}

void CConnectionConfig::OnProtocolChosen(int index) {
    if (index < 0)
        return;
    const QString name = m_protocolList->itemText(index);
    if (m_settings.connection >= 0 && m_settings.connection < kConnectionKindCount)
        for (const auto& entry : m_product.ProtocolsOf(ConnectionKind(m_settings.connection)))
            if (entry->DisplayName() == name) {
                m_protocols[size_t(m_settings.connection)] = entry.get();
                break;
            }
    m_settings.protocol = name;
    if (const ProtocolInfo* current = CurrentProtocol()) {
        ApplyProtocolDefaults(*current, m_settings);
        if (current->connection == Ethernet)
            m_productPortEdit->setText(QString::number(m_settings.productUdpPort));
    }
    FillRateList();
    UpdateEnabledStates();
}

void CConnectionConfig::OnPortChosen(int index) {
    if (index < 0)
        return;
    // A port the user picks is stored by its stable name when udev gave it one, so it is found
    // again whatever kernel name it gets next time.
    const QString name = m_portList->itemData(index).toString();
    const QString stable = SerialPortList::StableNameFor(name);
    // The stored name can now differ from the entry's data. accept() leaves it alone as long as
    // the field still shows the entry's text.
    m_settings.comPort = stable.isEmpty() ? name : stable;
}

void CConnectionConfig::OnPortTyped(const QString& text) {
    // Stored with each keystroke, so m_settings already holds the typed name when a refresh
    // rebuilds the list.
    m_settings.comPort = text.trimmed();
}

void CConnectionConfig::OnRateChosen(int index) {
    if (index >= 0)
        m_settings.baudRate = m_rateList->itemText(index);
}

void CConnectionConfig::OnAddressEdited(const QString& text) {
    m_settings.productIpAddress = DottedAddress(text);
}

void CConnectionConfig::accept() {
    int unitAddress = 0;
    int localPort = 0;
    int productPort = 0;
    if (!FieldValidation::ReadIntInRange(*m_unitAddressEdit, m_prompter, kUnitAddressMin, kUnitAddressMax,
                                         unitAddress) ||
        !FieldValidation::ReadInt(*m_localPortEdit, m_prompter, localPort) ||
        !FieldValidation::ReadInt(*m_productPortEdit, m_prompter, productPort))
        return;

    if (m_protocolList->count() > 0)
        m_settings.protocol = m_protocolList->currentText();
    // An entry's text describes the port; what is stored is the name behind it (set when it was
    // chosen). Anything else in the field was typed.
    const int index = m_portList->currentIndex();
    const bool entryShown = index >= 0 && m_portList->currentText() == m_portList->itemText(index);
    const QString port = m_portList->currentText().trimmed();
    if (!entryShown && !port.isEmpty())
        m_settings.comPort = port;
    // A network address with a slip in it would fail at every send; it is said now.
    if (const NetworkSerialAddress address = ParseNetworkSerialUrl(m_settings.comPort);
        m_settings.connection == Serial && IsNetworkSerialUrl(m_settings.comPort) && !address.IsValid()) {
        m_prompter.Inform(QStringLiteral("%1 is not a network serial address: %2. Write it as "
                                         "socket://HOST:PORT or rfc2217://HOST:PORT.")
                              .arg(m_settings.comPort, address.error),
                          {}, Prompter::Icon::Warning);
        m_portList->setFocus();
        return;
    }
    m_settings.serialReconnect = m_reconnectCheck->isChecked();
    if (m_rateList->count() > 0)
        m_settings.baudRate = m_rateList->currentText();
    // A stored rate the product does not list is shown as it is, but a serial line is not opened at
    // it: the user picks one of the product's rates.
    if (const QString reason = m_product.UnlistedRateReason(m_settings.baudRate, m_protocols[Serial]);
        m_settings.connection == Serial && !reason.isEmpty()) {
        m_prompter.Inform(reason + QStringLiteral(". Choose one of its rates."), {}, Prompter::Icon::Warning);
        m_rateList->setFocus();
        return;
    }
    // The address is taken only when the field was edited (OnAddressEdited): an address shown as it
    // was stored (e.g. a host name given with -Ethernet) is kept as it is.
    m_settings.localUdpPort = localPort;
    m_settings.productUdpPort = productPort;
    m_settings.unitAddress = unitAddress;
    m_settings.sendUnitAddress = m_sendUnitAddressCheck->isChecked();
    QDialog::accept();
}

const ProtocolInfo* CConnectionConfig::CurrentProtocol() const {
    const int kind = m_settings.connection;
    return kind >= 0 && kind < kConnectionKindCount ? m_protocols[size_t(kind)] : nullptr;
}

ConnectionChoice CConnectionConfig::Result() const {
    ConnectionChoice choice;
    choice.DeviceConnection::operator=(m_settings.Connection());
    for (size_t kind = 0; kind < m_protocols.size(); ++kind)
        if (m_protocols[kind])
            choice.protocols[kind] = m_protocols[kind]->DisplayName();
    return choice;
}
