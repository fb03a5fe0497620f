/*
 * Turns one site entry into connection values and moves messages between callers, the site's
 * shared channels and the logs. Assign builds the values that each later send and log entry uses.
 * SendCommand frames a message, sends it through the channel the site hands out and logs the
 * result, while Deliver takes the incoming bytes and splits the watch's answers from those to be
 * logged. The two paths share m_swallowReply: SendWatchQuery sets it, and an ordinary send or a
 * completed answer clears it. Failures go through Report, which logs them and tells both listeners
 * and the site.
 */
#include "site/SiteDevice.h"

#include "catalogue/ProductInfo.h"
#include "channels/Channel.h"
#include "channels/SerialPortList.h"
#include "pagelogic/general/GeneralCommands.h"
#include "session/CustomString.h"
#include "site/Site.h"
#include "wire/Frame.h"

// The site is the QObject parent, so it deletes the device with itself if nothing has done so
// earlier. The product is held by pointer and must outlive the device.
SiteDevice::SiteDevice(Site& site, const SiteDeviceEntry& entry, const ProductInfo& product)
    : QObject(&site), m_site(site), m_product(&product) {
    Assign(entry, product);
}

// The order matters: the values are reset first, so nothing of a former entry stays, then the
// protocol's defaults go in, and the entry's own values last, over them. An entry without a rate
// therefore keeps the default rate, and one with "19200" replaces it. If no protocol is found,
// m_protocol is null, the name shown is "None" and no protocol defaults are applied.
void SiteDevice::Assign(const SiteDeviceEntry& entry, const ProductInfo& product) {
    m_entry = entry;
    m_product = &product;
    m_connection = DeviceConnection();
    m_protocol = entry.protocol.isEmpty() ? product.DefaultProtocol(entry.kind)
                                          : product.FindProtocol(entry.kind, entry.protocol);
    m_connection.connection = entry.kind;
    m_connection.protocol = m_protocol ? m_protocol->DisplayName() : QStringLiteral("None");
    // The product's own rate and port unless the entry names others, as choosing the product does.
    if (m_protocol)
        ApplyProtocolDefaults(*m_protocol, m_connection);
    if (entry.kind == Serial) {
        m_connection.comPort = entry.serial;
        if (!entry.rate.isEmpty())
            m_connection.baudRate = entry.rate;
    } else {
        m_connection.productIpAddress = entry.ethernet;
        if (entry.udpPort != 0)
            m_connection.productUdpPort = entry.udpPort;
    }
    // Whether a unit is present decides this, not its value, so unit 0 is sent as an address too.
    m_connection.sendUnitAddress = entry.unit.has_value();
    m_connection.unitAddress = entry.unit.value_or(m_connection.unitAddress);
}

SiteDevice::~SiteDevice() = default;

QString SiteDevice::ConnectionText() const {
    QString text =
        m_entry.kind == Ethernet
            ? QStringLiteral("%1:%2").arg(m_connection.productIpAddress).arg(m_connection.productUdpPort)
            : QStringLiteral("%1 %2").arg(SerialPortList::ShownName(m_connection.comPort),
                                          m_connection.baudRate);
    if (m_connection.sendUnitAddress)
        text += QStringLiteral(" unit %1").arg(m_connection.unitAddress);
    return text;
}

QStringList SiteDevice::StatusLines() const {
    // The channel's own lines, as the one-device status panel shows them.
    QStringList lines = m_site.ChannelStatusLines(*this);
    lines.prepend(QStringLiteral("Protocol:\t %1").arg(m_connection.protocol));
    return lines;
}

QString SiteDevice::StateText() const {
    switch (m_state) {
    case State::Closed: return QStringLiteral("closed");
    case State::Open: return QStringLiteral("open");
    case State::NotAnswering: return QStringLiteral("not answering");
    case State::Failed: return QStringLiteral("failed: ") + m_failureReason;
    }
    return {};
}

// The reason is kept only for Failed and is dropped for other states. The signal goes out when the
// state or the kept reason differs, so a second failure with a new reason is announced and a
// repeated one is not.
void SiteDevice::SetState(State state, const QString& reason) {
    const QString newReason = state == State::Failed ? reason : QString();
    if (state == m_state && newReason == m_failureReason)
        return;
    m_state = state;
    m_failureReason = newReason;
    emit StateChanged(state);
}

PcClockInfo& SiteDevice::PcClock() {
    return m_site.Clock();
}

Prompter& SiteDevice::GetPrompter() {
    return m_site.GetPrompter();
}

void SiteDevice::AppendLog(const QByteArray& text, bool isData) {
    Site::LabelSink sink(m_site, *this);
    if (isData)
        sink.AppendData(text, m_site.LogSettingsInUse().logMode);
    else
        sink.AppendPlain(text);
}

// The line is logged with its line end as given; the signal and the site get it with trailing CR
// and LF removed, so "lost\r\n" reaches them as "lost".
void SiteDevice::Report(const QByteArray& line) {
    AppendLog(line, false);
    QString text = QString::fromUtf8(line);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    emit Failed(text);
    m_site.OnDeviceFailure(*this, text);
}

void SiteDevice::SendCommand(const QByteArray& message, bool appendCr, SecretRange secret) {
    if (message.isEmpty())
        return;
    PageCommand command(message);
    command.appendCr = appendCr;
    command.secret = secret;
    Wire::Addressing addressing;
    if (m_connection.sendUnitAddress)
        addressing.unitAddress = m_connection.unitAddress;
    const Wire::Framed framed = Wire::Frame(command, addressing);

    // A reply that comes now answers this send, not the watch's query.
    m_swallowReply = false;
    Channel& channel = m_site.ChannelFor(*this);
    // A channel that is not ready gives a NotOpen result instead of an early return, so the
    // attempt still passes through the log entries and its failure is reported like that of a real
    // send.
    const SendResult result =
        m_site.ReadyToSend(*this, channel) ? channel.Send(framed.wire) : SendResult{SendStatus::NotOpen, {}};
    Site::LabelSink sink(m_site, *this);
    const LogEntries::Failures failures = m_entries.Send(sink, channel, m_connection, result, framed.shown,
                                                         m_site.LogSettingsInUse(), m_site.Clock());
    if (failures.failed)
        Report(failures.first);
    if (!failures.second.isEmpty())
        Report(failures.second);
}

void SiteDevice::SendCustomString(const QString& customString) {
    if (const std::optional<QByteArray> message = EncodeCustomString(customString, *this))
        SendCommand(*message, false);
}

// While m_swallowReply is set, the bytes belong to the watch's answer. On Ethernet one datagram is
// the whole answer; on serial the answer may come in several bursts, and the flag stays set until
// one holds a line end. Bytes behind that line end are handled as ordinary data.
void SiteDevice::Deliver(Channel& channel, QByteArrayView bytes, const QByteArray& from, bool vesknet) {
    const bool watchAnswer = m_swallowReply;
    if (watchAnswer) {
        // The watch's answer is counted, never logged; a serial answer runs to its line end.
        const qsizetype end = std::max(bytes.indexOf('\r'), bytes.indexOf('\n'));
        if (channel.Kind() != Serial || end >= 0) {
            m_swallowReply = false;
            ++m_watchAnswers;
        }
        // Counted once, when the answer is whole.
        m_site.OnAnswer(*this, !m_swallowReply);
        if (channel.Kind() != Serial || end < 0 || end + 1 >= bytes.size())
            return;
        bytes = bytes.sliced(end + 1);
    } else {
        m_site.OnAnswer(*this, false);
    }
    Site::LabelSink sink(m_site, *this);
    m_entries.Received(sink, channel.ReceivedForm(), bytes, from, vesknet, m_site.LogSettingsInUse(),
                       m_site.Clock());
    emit Received(bytes.toByteArray());
}

void SiteDevice::OnQueueDropped(Channel& channel) {
    Site::LabelSink sink(m_site, *this);
    // The drop is logged as a send that ended in NotWritten, with no message text, so its wording
    // comes from the same place as that of other failed sends.
    const LogEntries::Failures failures =
        m_entries.Send(sink, channel, m_connection, SendResult{SendStatus::NotWritten, {}}, {},
                       m_site.LogSettingsInUse(), m_site.Clock());
    Report(failures.first);
}

void SiteDevice::OnLost(const QString& notice) {
    Site::LabelSink sink(m_site, *this);
    m_entries.CloseOpenLine(sink);
    Report(notice.toUtf8());
}

bool SiteDevice::CanBeWatched() const {
    return !GeneralCommands::VersionQuery(m_protocol).IsEmpty();
}

// The query count and the swallow flag change only after the channel has accepted the query. Were
// the flag set on a failed send, the next ordinary reply would be counted as an answer and kept
// out of the log.
bool SiteDevice::SendWatchQuery() {
    const PageCommand query = GeneralCommands::VersionQuery(m_protocol);
    if (query.IsEmpty())
        return false;
    Channel& channel = m_site.ChannelFor(*this);
    if (!channel.IsOpen())
        return false;
    Wire::Addressing addressing;
    if (m_connection.sendUnitAddress)
        addressing.unitAddress = m_connection.unitAddress;
    if (channel.Send(Wire::Frame(query, addressing).wire).status != SendStatus::Sent)
        return false;
    ++m_watchQueries;
    m_swallowReply = true;
    return true;
}
