#include "session/TerminalSession.h"

#include "channels/NetworkSerialAddress.h"
#include "channels/SerialChannel.h"
#include "channels/SerialPortList.h"
#include "channels/SerialPortWatch.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/CustomString.h"
#include "session/LogRenderer.h"
#include "session/Prompter.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kMaxProbedPorts = 8;

} // namespace

TerminalSession::TerminalSession(Prompter& prompter, Channels channels, std::unique_ptr<PcClockInfo> clock,
                                 QObject* parent)
    : QObject(parent), m_prompter(prompter), m_channels(std::move(channels)),
      m_clock(clock ? std::move(clock) : std::make_unique<PcClockInfo>()), m_products(BuildCatalogue()),
      m_sink(m_log) {
    m_selected = m_products.front().get();
    m_picks.reserve(m_products.size());
    for (const auto& product : m_products)
        m_picks.emplace_back(*product);
    connect(m_channels.serial.get(), &Channel::BytesReceived, this, &TerminalSession::OnSerialData);
    connect(m_channels.serial.get(), &Channel::Lost, this, &TerminalSession::OnSerialLost);
    connect(m_channels.serial.get(), &Channel::SendFailed, this, &TerminalSession::OnSerialSendFailed);
    connect(m_channels.serial.get(), &SerialChannel::LineAdvanced, this, &TerminalSession::LineAdvanced);
    connect(m_channels.serial.get(), &SerialChannel::Connected, this, &TerminalSession::OnSerialConnected);
    connect(m_channels.serial.get(), &SerialChannel::Notice, this, &TerminalSession::OnSerialNotice);
    connect(m_channels.udp.get(), &CVeskSocket::DatagramReceived, this, &TerminalSession::OnDatagram);
    connect(m_channels.udp.get(), &CVeskSocket::DatagramsDropped, this, [this](qint64 count) {
        AppendLog(
            QStringLiteral("%1 datagrams dropped: the window could not keep up\r\n").arg(count).toUtf8(),
            false);
    });
    // The period is the user's: a coarse timer may fire up to 5 % early.
    m_repeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_repeatTimer, &QTimer::timeout, this, &TerminalSession::OnRepeatTick);
    m_reconnectTimer.setInterval(SerialPortWatch::kPollIntervalMs);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &TerminalSession::OnReconnectTick);
    connect(&m_log, &LogDocument::FileFailed, this,
            [this](const QByteArray& line) { ReportFailure(Failure::LogFile, line); });
}

TerminalSession::~TerminalSession() {
    // The serial channel is not closed here: a close writes what is queued first, and nobody is left
    // to hear how that went. FinishSending is where a run waits for its queue; the channel drops the
    // rest when it goes.
    m_channels.udp->Close();
    m_channels.usb->Close();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TerminalSession::Probe(const QString& storedPortName) {
    // A port becomes the current name only when it opens: one that is missing or busy would be
    // shown and saved as if it could be used.
    if (SerialChannel::CanOpen(storedPortName)) {
        m_settings.comPort = storedPortName;
        m_serialAvailable = true;
    } else {
        const QStringList names = SerialChannel::SystemPortNames().mid(0, kMaxProbedPorts);
        for (const QString& name : names) {
            if (SerialChannel::CanOpen(name)) {
                m_settings.comPort = name;
                m_serialAvailable = true;
                break;
            }
        }
    }
    // The socket bound here stays for Ethernet to use: released and bound again, the port could be
    // taken by another program in between.
    if (const std::optional<quint16> localPort = CVeskSocket::PortFrom(m_settings.localUdpPort))
        m_ethernetAvailable = m_channels.udp->Open(*localPort, true);
    if (m_settings.productIpAddress.isEmpty())
        m_settings.productIpAddress = QStringLiteral("192.168.0.254");
}

bool TerminalSession::LoadSettings(const SettingsStore& store) {
    const bool loaded = m_settings.Load(store, int(m_products.size()));
    if (loaded)
        m_chosenConnection = ConnectionKind(m_settings.connection);
    if (m_settings.unloadedCustomStringBytes > 0)
        AppendLog(QStringLiteral("The saved custom string is %1 bytes long, too long to load (%2 bytes at "
                                 "most); it stays in %3 until the box is given a new one.\r\n")
                      .arg(m_settings.unloadedCustomStringBytes)
                      .arg(SettingsStore::kMaxStringBytes - 1)
                      .arg(store.FilePath())
                      .toUtf8(),
                  false);
    emit SettingsLoaded();
    return loaded;
}

bool TerminalSession::SaveSettings(SettingsStore& store) const {
    // A fallback (Ethernet found busy at start-up, say) is not the user's choice: the kind they chose
    // is saved, with the product's protocol for it, so the next start tries it again. A product that
    // does not offer that kind at all saves the kind in use, or the next start would lose the product.
    if (m_chosenConnection == m_settings.connection || !m_selected->Offers(m_chosenConnection))
        return m_settings.Save(store);
    TerminalSettings saved = m_settings;
    saved.connection = m_chosenConnection;
    if (const ProtocolInfo* chosen = Picks().For(m_chosenConnection))
        saved.protocol = chosen->DisplayName();
    return saved.Save(store);
}

void TerminalSession::ChooseStartupProduct() {
    const QStringList names = SortedProductNames();
    const QString name = names.value(m_settings.product, names.front());
    for (const auto& product : m_products)
        if (product->displayName == name)
            m_selected = product.get();
    EditPicks().connection = ConnectionKind(m_settings.connection);
    if (SelectProtocolByName(m_settings.protocol)) {
        m_productChosen = true;
        emit ProductChanged(m_selected);
        return;
    }
    // First run, or a protocol the product lacks for that kind: first product, serial.
    m_settings.connection = Serial;
    m_chosenConnection = Serial;
    m_settings.product = 0;
    for (const auto& product : m_products)
        if (product->displayName == names.front())
            ApplyProduct(*product, false);
}

void TerminalSession::OpenStoredConnection() {
    SwitchConnection(ConnectionKind(m_settings.connection));
    Greet();
}

void TerminalSession::Greet() {
    AppendLog("Be sure to setup your connection \r\n", false);
}

// ---------------------------------------------------------------------------------------------
// Products and connections

QStringList TerminalSession::SortedProductNames() const {
    return SortedProductNames(m_products);
}

QStringList TerminalSession::SortedProductNames(const std::vector<std::unique_ptr<ProductInfo>>& products) {
    QStringList names;
    for (const auto& product : products)
        names.append(product->displayName);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void TerminalSession::SelectProductByName(const QString& name) {
    auto found = std::find_if(m_products.begin(), m_products.end(),
                              [&](const auto& product) { return product->displayName == name; });
    // The product already chosen (a -Product of the stored one, say) keeps its rate, port and
    // protocol: choosing it again is no change.
    if (found == m_products.end() || (m_productChosen && found->get() == m_selected))
        return;
    ApplyProduct(**found, m_productChosen);
}

size_t TerminalSession::PicksIndex(const ProductInfo& product) const {
    const auto found = std::find_if(m_products.begin(), m_products.end(),
                                    [&](const auto& candidate) { return candidate.get() == &product; });
    Q_ASSERT(found != m_products.end());
    return size_t(std::distance(m_products.begin(), found));
}

const ProtocolPicks& TerminalSession::PicksOf(const ProductInfo& product) const {
    return m_picks[PicksIndex(product)];
}

bool TerminalSession::SelectProtocolByName(const QString& text) {
    ProtocolPicks& picks = EditPicks();
    return picks.SelectByName(picks.connection, text);
}

void TerminalSession::ApplyProduct(const ProductInfo& product, bool sayResets) {
    m_selected = &product;
    m_productChosen = true;
    m_settings.product = int(SortedProductNames().indexOf(product.displayName));
    emit ProductChanged(m_selected);

    const ProtocolInfo* current = CurrentProtocol();
    m_settings.protocol = current ? current->DisplayName() : QStringLiteral("None");
    // A product's own rate and port replace the ones in use; the log says so, since the device on
    // the line may still be set to the old ones.
    const DeviceConnection before = m_settings.Connection();
    for (const ConnectionKind kind : {Serial, Ethernet})
        if (const ProtocolInfo* protocol = Picks().For(kind))
            ApplyProtocolDefaults(*protocol, m_settings.Connection());
    if (sayResets && !before.baudRate.isEmpty() && before.baudRate != m_settings.baudRate)
        AppendLog(QStringLiteral("Rate set to %1 (the default of %2's serial protocol)\r\n")
                      .arg(m_settings.baudRate, product.displayName)
                      .toUtf8(),
                  false);
    if (sayResets && before.productUdpPort != m_settings.productUdpPort)
        AppendLog(QStringLiteral("Product UDP port set to %1 (the default of %2's Ethernet protocol)\r\n")
                      .arg(m_settings.productUdpPort)
                      .arg(product.displayName)
                      .toUtf8(),
                  false);
    // The kind chosen last, so that a product offering it again returns to it after a fallback.
    SwitchConnection(m_chosenConnection);
}

ConnectionKind TerminalSession::ChooseKind(ConnectionKind requested) const {
    // A connection named on the command line is the only one: sending elsewhere would reach a device
    // nobody asked for.
    if (m_pinnedConnection)
        return *m_pinnedConnection;
    static constexpr ConnectionKind order[3][3] = {
        {Serial, Ethernet, Usb},
        {Ethernet, Serial, Usb},
        {Usb, Serial, Ethernet},
    };
    const int row = (requested >= 0 && requested < 3) ? requested : Serial;
    for (ConnectionKind kind : order[row])
        if (IsKindEnabled(kind))
            return kind;
    return Serial;
}

void TerminalSession::SwitchConnection(ConnectionKind requestedKind) {
    // Any deliberate open (a send, a new choice) ends the wait for a lost port.
    m_reconnectTimer.stop();
    const ConnectionKind kind = ChooseKind(requestedKind);
    m_settings.connection = kind;
    if (kind == requestedKind)
        m_chosenConnection = kind;
    EditPicks().connection = kind;
    // The remembered protocol is the one of the kind in use: saved with another kind's name (the
    // serial "Pioneer" with Ethernet), the next start would not find it and lose the product.
    if (const ProtocolInfo* current = CurrentProtocol())
        m_settings.protocol = current->DisplayName();
    Channel& inUse = ChannelOf(kind);
    Channel* const all[] = {m_channels.serial.get(), m_channels.udp.get(), m_channels.usb.get()};
    for (Channel* channel : all)
        if (channel != &inUse)
            channel->Disengage();
    m_connectionFailure.clear();
    if (const QString failure = inUse.Engage(m_settings); !failure.isEmpty()) {
        m_connectionFailure = failure;
        m_prompter.Inform(failure);
        emit Failed(Failure::NotSent, failure, true);
    } else if (kind == Serial && !inUse.IsOpen()) {
        // Reported in the log at the next send; the status says it at once.
        const QByteArray reason = inUse.NotOpenReason(m_settings);
        NoteConnectionFailure(reason.isEmpty() ? inUse.LogForm(m_settings).notOpen : reason);
    }
    emit ConnectionChanged();
}

void TerminalSession::ApplyConnectionChoice(const ConnectionChoice& choice) {
    const bool kindChanged = choice.connection != m_settings.connection;
    m_settings.Connection() = choice;
    RememberSerialUrl(choice.comPort);
    for (const ConnectionKind kind : {Serial, Ethernet, Usb})
        if (!choice.protocols[size_t(kind)].isEmpty())
            EditPicks().SelectByName(kind, choice.protocols[size_t(kind)]);
    if (kindChanged)
        ChooseConnection(ConnectionKind(m_settings.connection));
    else
        SwitchConnection(m_chosenConnection);
}

void TerminalSession::RememberSerialUrl(const QString& port) {
    if (IsNetworkSerialUrl(port) && ParseNetworkSerialUrl(port).IsValid())
        m_settings.recentSerialUrls = RecentSerialUrls::With(m_settings.recentSerialUrls, port);
}

void TerminalSession::ChooseConnection(ConnectionKind kind) {
    m_pinnedConnection.reset();
    SwitchConnection(kind);
}

void TerminalSession::PinConnection(ConnectionKind kind) {
    m_pinnedConnection = kind;
    SwitchConnection(kind);
}

Channel& TerminalSession::ChannelOf(ConnectionKind kind) const {
    switch (kind) {
    case Ethernet: return *m_channels.udp;
    case Usb: return *m_channels.usb;
    case Serial:
    case Unbound: break;
    }
    return *m_channels.serial;
}

bool TerminalSession::IsKindEnabled(ConnectionKind kind) const {
    if (!m_selected->Offers(kind))
        return false;
    if (kind == Serial)
        return m_serialAvailable;
    if (kind == Ethernet)
        return m_ethernetAvailable;
    return true;
}

QStringList TerminalSession::StatusLines() const {
    const ProtocolInfo* current = CurrentProtocol();
    const QString protocol =
        QStringLiteral("Protocol:\t %1").arg(current ? current->DisplayName() : QStringLiteral("None"));
    QStringList lines = CurrentChannel().StatusLines(m_settings);
    lines.prepend(protocol);
    return lines;
}

ConnectionState TerminalSession::ConnectionStatus() const {
    // A failed send on a socket that stays open is still a failure, until a send gets through.
    if (!m_connectionFailure.isEmpty())
        return ConnectionState::Failed(m_connectionFailure);
    return CurrentChannel().IsOpen() ? ConnectionState::Open() : ConnectionState::Closed();
}

QString TerminalSession::ConnectionTarget() const {
    switch (ConnectionKind(m_settings.connection)) {
    case Ethernet:
        return QStringLiteral("%1:%2").arg(m_settings.productIpAddress).arg(m_settings.productUdpPort);
    case Usb: return QStringLiteral("USB");
    case Serial:
    case Unbound: break;
    }
    return m_settings.comPort;
}

void TerminalSession::NoteConnectionFailure(const QByteArray& line) {
    QString reason = QString::fromUtf8(line).trimmed();
    if (reason.isEmpty() || reason == m_connectionFailure)
        return;
    m_connectionFailure = reason;
    emit ConnectionChanged();
}

// ---------------------------------------------------------------------------------------------
// Sending

void TerminalSession::SendCommand(const QByteArray& message, bool appendCr, SecretRange secret) {
    if (message.isEmpty())
        return;
    m_lastMessage = message;
    m_lastSecret = secret;
    m_lastAppendCr = appendCr;

    PageCommand command(message);
    command.appendCr = appendCr;
    command.secret = secret;
    Wire::Addressing addressing;
    if (m_settings.sendUnitAddress)
        addressing.unitAddress = m_settings.unitAddress;
    const Wire::Framed framed = Wire::Frame(command, addressing);

    Channel& channel = CurrentChannel();
    const SendResult result =
        ReadyToSend(channel) ? channel.Send(framed.wire) : SendResult{SendStatus::NotOpen, {}};
    LogSend(channel, result, framed.shown);
}

void TerminalSession::SendCustomString() {
    if (const std::optional<QByteArray> message = EncodeCustomString(m_settings.customString, *this))
        SendCommand(*message, m_settings.customStringAppendCr);
}

bool TerminalSession::ReadyToSend(Channel& channel) {
    channel.Aim(m_settings, Picks().For(channel.Kind()));
    if (channel.ReengagesBeforeSend() && !channel.IsOpen()) {
        SwitchConnection(channel.Kind());
        return channel.IsOpen() && m_settings.connection == channel.Kind();
    }
    return true;
}

void TerminalSession::LogSend(const Channel& channel, const SendResult& result, const QByteArray& shown) {
    const LogEntries::Failures failures =
        m_entries.Send(m_sink, channel, m_settings, result, shown, m_settings, *m_clock);
    if (failures.failed)
        ReportFailure(Failure::NotSent, failures.first);
    if (!failures.second.isEmpty())
        ReportFailure(Failure::NotSent, failures.second);
    if (failures.failed) {
        NoteConnectionFailure(failures.second.isEmpty() ? failures.first : failures.second);
        return;
    }
    if (!m_connectionFailure.isEmpty()) {
        m_connectionFailure.clear();
        emit ConnectionChanged();
    }
    if (result.status == SendStatus::Sent && !result.reply.isEmpty())
        emit Received(result.reply);
}

void TerminalSession::LogReceived(const Channel& channel, const QByteArray& bytes, const QByteArray& from,
                                  bool vesknet) {
    m_entries.Received(m_sink, channel.ReceivedForm(), bytes, from, vesknet, m_settings, *m_clock);
    emit Received(bytes);
}

void TerminalSession::OnSerialSendFailed() {
    // Sends are logged when the port takes them into its queue; a queue the port then never takes
    // is reported here, after those entries.
    LogSend(*m_channels.serial, SendResult{SendStatus::NotWritten, {}}, {});
    // A network port whose connection failed says why.
    if (const QByteArray reason = m_channels.serial->ConnectionFailureLine(); !reason.isEmpty())
        ReportFailure(Failure::NotSent, reason);
}

quint64 TerminalSession::SentMark() const {
    return m_channels.serial->AcceptedTotal();
}

bool TerminalSession::HasReachedTheLine(quint64 mark) const {
    return m_channels.serial->DoneTotal() >= mark;
}

void TerminalSession::FinishSending() {
    if (m_channels.serial->IsOpen())
        m_channels.serial->Flush();
}

void TerminalSession::ApplyRepeat() {
    const int period = m_settings.repeatPeriodMs;
    if (m_settings.repeatEnabled && period >= RepeatSettings::kMinRepeatPeriodMs)
        m_repeatTimer.start(period);
    else
        m_repeatTimer.stop();
}

void TerminalSession::OnRepeatTick() {
    // The message goes again as it went: a packet without a carriage return gets none, and a custom
    // string that ends in its own gets no second one.
    if (m_settings.repeatEnabled && !m_lastMessage.isEmpty())
        SendCommand(m_lastMessage, m_lastAppendCr, m_lastSecret);
}

// ---------------------------------------------------------------------------------------------
// Receiving

void TerminalSession::OnSerialData(const QByteArray& burst) {
    if (!burst.isEmpty())
        LogReceived(*m_channels.serial, burst, m_settings.comPort.toUtf8());
}

void TerminalSession::OnSerialLost(const QString& reason) {
    // A reply cut off by the loss is closed first, so the notice stands on a line of its own.
    m_entries.CloseOpenLine(m_sink);
    ReportFailure(Failure::NotSent,
                  QStringLiteral("Serial port %1 lost (%2); it will be reopened at the next send.\r\n")
                      .arg(m_settings.comPort, reason)
                      .toUtf8());
    m_connectionFailure = QStringLiteral("%1 lost: %2").arg(m_settings.comPort, reason);
    // Only a stable name is sure to be the same adapter when it returns; a kernel name may by then
    // belong to another one. A network address stays the same server.
    if (m_settings.serialReconnect &&
        (SerialPortList::IsStableName(m_settings.comPort) || IsNetworkSerialUrl(m_settings.comPort)))
        m_reconnectTimer.start();
    emit ConnectionChanged();
}

void TerminalSession::OnReconnectTick() {
    if (m_settings.connection != Serial || m_channels.serial->IsConnected()) {
        m_reconnectTimer.stop();
        return;
    }
    // A network port being connected to says when it is up (OnSerialConnected), or fails and is
    // tried again at a later tick.
    if (m_channels.serial->IsOpen())
        return;
    // The link comes back when udev has seen the same adapter again; until it leads to a device there
    // is nothing to open. A device that is there but does not open yet (its rights are still being
    // set) is tried again at the next tick.
    if (!SerialChannel::MayHaveReturned(m_settings.comPort))
        return;
    m_channels.serial->OpenAt(m_settings);
    if (m_channels.serial->IsConnected())
        OnSerialConnected();
}

void TerminalSession::OnSerialConnected() {
    if (!m_reconnectTimer.isActive())
        return;
    m_reconnectTimer.stop();
    m_connectionFailure.clear();
    m_entries.CloseOpenLine(m_sink);
    const QString kernel = SerialPortList::CurrentKernelName(m_settings.comPort);
    AppendLog(
        (IsNetworkSerialUrl(m_settings.comPort)
             ? QStringLiteral("Serial port %1 is back; reconnected.\r\n").arg(m_settings.comPort)
             : QStringLiteral("Serial port %1 is back (%2); reopened.\r\n").arg(m_settings.comPort, kernel))
            .toUtf8(),
        false);
    emit ConnectionChanged();
}

void TerminalSession::OnSerialNotice(const QString& line) {
    m_entries.CloseOpenLine(m_sink);
    AppendLog((line + QStringLiteral("\r\n")).toUtf8(), false);
}

void TerminalSession::OnDatagram(const UdpReceiveRecord& record) {
    LogReceived(*m_channels.udp, record.data, record.senderAddress.toUtf8(), record.vesknet);
}

// ---------------------------------------------------------------------------------------------
// Log

void TerminalSession::AppendLog(const QByteArray& text, bool isData) {
    // Notices and failure lines belong to neither direction; entries are written by m_entries.
    if (isData)
        m_sink.AppendData(text, m_settings.logMode);
    else
        m_sink.AppendPlain(text);
}

void TerminalSession::ReportFailure(Failure kind, const QByteArray& line) {
    AppendLog(line, false);
    QString text = QString::fromUtf8(line);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    emit Failed(kind, text, false);
}

void TerminalSession::ClearLog() {
    m_log.Clear();
}
