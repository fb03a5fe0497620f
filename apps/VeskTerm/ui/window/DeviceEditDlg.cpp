#include "window/DeviceEditDlg.h"

#include "catalogue/ProductInfo.h"
#include "dialogs/ConnectionConfig.h"
#include "session/Prompter.h"
#include "session/ProtocolPicks.h"
#include "session/TerminalSession.h"
#include "site/Site.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Device");

/// The protocol of that name the product lists for the kind, else its default for the kind.
const ProtocolInfo* ProtocolOf(const ProductInfo& product, ConnectionKind kind, const QString& name) {
    const ProtocolInfo* named = name.isEmpty() ? nullptr : product.FindProtocol(kind, name);
    return named ? named : product.DefaultProtocol(kind);
}

const ProtocolInfo* ProtocolOf(const SiteDeviceEntry& entry, const ProductInfo& product) {
    return ProtocolOf(product, entry.kind, entry.protocol);
}

QString ConnectionSummary(const SiteDeviceEntry& entry, const ProductInfo* product) {
    const TerminalSettings settings =
        product ? CDeviceEditDlg::SettingsFor(entry, *product) : TerminalSettings();
    QString text = entry.kind == Ethernet
                       ? QStringLiteral("Ethernet %1:%2").arg(entry.ethernet).arg(settings.productUdpPort)
                       : QStringLiteral("Serial %1 %2").arg(entry.serial, settings.baudRate);
    if (entry.unit)
        text += QStringLiteral(", unit %1").arg(*entry.unit);
    return text;
}

} // namespace

TerminalSettings CDeviceEditDlg::SettingsFor(const SiteDeviceEntry& entry, const ProductInfo& product) {
    TerminalSettings settings;
    settings.connection = entry.kind;
    const ProtocolInfo* serial =
        ProtocolOf(product, Serial, entry.kind == Serial ? entry.protocol : QString());
    const ProtocolInfo* ethernet =
        ProtocolOf(product, Ethernet, entry.kind == Ethernet ? entry.protocol : QString());
    settings.comPort = entry.serial;
    settings.baudRate = !entry.rate.isEmpty() ? entry.rate
                        : serial && !serial->defaultBaud.isEmpty()
                            ? serial->defaultBaud
                            : QString::fromLatin1(DeviceConnection::kDefaultBaudRate);
    settings.productIpAddress = entry.ethernet;
    settings.productUdpPort = entry.udpPort != 0 ? entry.udpPort : ethernet ? ethernet->productPort : 2638;
    settings.sendUnitAddress = entry.unit.has_value();
    settings.unitAddress = entry.unit.value_or(1);
    if (const ProtocolInfo* protocol = ProtocolOf(entry, product))
        settings.protocol = protocol->DisplayName();
    return settings;
}

ProtocolPicks CDeviceEditDlg::PicksFor(const SiteDeviceEntry& entry, const ProductInfo& product) {
    ProtocolPicks picks(product);
    picks.connection = entry.kind;
    if (!entry.protocol.isEmpty())
        picks.SelectByName(entry.kind, entry.protocol);
    return picks;
}

SiteDeviceEntry CDeviceEditDlg::WithConnection(SiteDeviceEntry entry, const ConnectionChoice& choice,
                                               const ProductInfo& product) {
    // What the dialog showed unchanged stays as the entry had it (named, or left to the product); a
    // change to the product's own value is left to the product.
    const SiteDeviceEntry before = entry;
    const TerminalSettings shown = SettingsFor(before, product);
    entry.kind = ConnectionKind(choice.connection);
    const bool sameKind = entry.kind == before.kind;
    const QString chosen =
        choice.protocols[size_t(std::clamp(choice.connection, 0, kConnectionKindCount - 1))];
    const ProtocolInfo* fallback = product.DefaultProtocol(entry.kind);
    if (!(sameKind && chosen == shown.protocol))
        entry.protocol = fallback && chosen == fallback->DisplayName() ? QString() : chosen;
    const ProtocolInfo* used = ProtocolOf(entry, product);
    if (entry.kind == Serial) {
        entry.serial = choice.comPort;
        if (!(sameKind && choice.baudRate == shown.baudRate))
            entry.rate = used && choice.baudRate == used->defaultBaud ? QString() : choice.baudRate;
    } else {
        entry.serial.clear();
        entry.rate.clear();
    }
    if (entry.kind == Ethernet) {
        entry.ethernet = choice.productIpAddress;
        if (!(sameKind && choice.productUdpPort == shown.productUdpPort))
            entry.udpPort = used && choice.productUdpPort == used->productPort ? 0 : choice.productUdpPort;
    } else {
        entry.ethernet.clear();
        entry.udpPort = 0;
    }
    entry.unit = choice.sendUnitAddress ? std::optional<int>(choice.unitAddress) : std::nullopt;
    return entry;
}

CDeviceEditDlg::CDeviceEditDlg(const SiteDeviceEntry& entry, Prompter& prompter, Apply apply, QWidget* parent)
    : QDialog(parent), m_entry(entry), m_prompter(prompter), m_apply(std::move(apply)) {
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(entry.name, this);
    m_name->setObjectName(QStringLiteral("deviceName"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setAccessibleDescription(QStringLiteral("Device/Name"));
    form->addRow(QStringLiteral("&Name:"), m_name);
    m_product = new QComboBox(this);
    m_product->setObjectName(QStringLiteral("deviceProduct"));
    m_product->setAccessibleName(QStringLiteral("Product"));
    m_product->setAccessibleDescription(QStringLiteral("Device/Product"));
    m_product->addItems(TerminalSession::SortedProductNames(Site::Products()));
    m_product->setCurrentIndex(std::max(0, m_product->findText(entry.product)));
    form->addRow(QStringLiteral("&Product:"), m_product);
    auto* connectionRow = new QHBoxLayout;
    m_connection = new QLabel(this);
    m_connection->setObjectName(QStringLiteral("deviceConnection"));
    auto* configure = new QPushButton(QStringLiteral("&Connection…"), this);
    configure->setObjectName(QStringLiteral("deviceConfigureConnection"));
    configure->setAccessibleDescription(QStringLiteral("Device/Connection"));
    configure->setAutoDefault(false);
    connectionRow->addWidget(m_connection, 1);
    connectionRow->addWidget(configure);
    form->addRow(QStringLiteral("Connection:"), connectionRow);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDeviceEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDeviceEditDlg::reject);
    connect(configure, &QPushButton::clicked, this, &CDeviceEditDlg::EditConnection);
    connect(m_product, &QComboBox::currentTextChanged, this, &CDeviceEditDlg::OnProductChosen);
    m_entry.product = m_product->currentText();
    ShowConnection();
}

void CDeviceEditDlg::ShowConnection() {
    m_connection->setText(ConnectionSummary(m_entry, Site::ProductNamed(m_entry.product)));
}

void CDeviceEditDlg::OnProductChosen() {
    // Another product has its own protocols and defaults: the entry's protocol may not be one of them.
    m_entry.product = m_product->currentText();
    const ProductInfo* product = Site::ProductNamed(m_entry.product);
    if (product && !m_entry.protocol.isEmpty() && !product->FindProtocol(m_entry.kind, m_entry.protocol))
        m_entry.protocol.clear();
    ShowConnection();
}

void CDeviceEditDlg::EditConnection() {
    const ProductInfo* product = Site::ProductNamed(m_entry.product);
    if (!product)
        return;
    CConnectionConfig dialog(SettingsFor(m_entry, *product), PicksFor(m_entry, *product), m_prompter, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_entry = WithConnection(m_entry, dialog.Result(), *product);
    ShowConnection();
}

void CDeviceEditDlg::accept() {
    m_entry.name = m_name->text().trimmed();
    m_entry.product = m_product->currentText();
    QString problem = SiteFile::NameProblem(m_entry.name);
    if (problem.isEmpty())
        problem = SiteFile::EntryProblem(m_entry);
    if (problem.isEmpty() && m_apply)
        problem = m_apply(m_entry);
    if (!problem.isEmpty()) {
        m_prompter.Inform(problem, kTitle, Prompter::Icon::Warning);
        return;
    }
    QDialog::accept();
}
