#include "channels/VeskSocket.h"

#include "settings/TerminalSettings.h"
#include "wire/VeskNetFrame.h"

#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

/// Takes datagrams off the socket on a thread of its own, as soon as they arrive, and queues them for
/// the owner's thread. The socket stays the owner's (it sends from there); only this thread reads.
class CVeskSocket::Reader {
public:
    /// Datagrams taken per system call.
    static constexpr int kBatch = 64;

    Reader(int descriptor, bool decode, qsizetype queueLimit)
        : m_descriptor(descriptor), m_decode(decode), m_queueLimit(queueLimit) {
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    ~Reader() {
        if (m_wake >= 0)
            ::close(m_wake);
    }
    bool Start(CVeskSocket* owner, const std::shared_ptr<Reader>& self) {
        if (m_wake < 0)
            return false;
        m_thread = std::thread([this, owner, weak = std::weak_ptr<Reader>(self)] { Run(owner, weak); });
        return true;
    }
    /// Ends the thread; datagrams it queued and nobody took yet are dropped with the socket.
    void Stop() {
        if (!m_thread.joinable())
            return;
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    /// Up to max queued records, oldest first; moreLeft tells whether others wait. When none are
    /// left, the next datagram asks for a new delivery.
    std::vector<UdpReceiveRecord> Take(int max, bool& moreLeft) {
        std::vector<UdpReceiveRecord> taken;
        const std::lock_guard lock(m_mutex);
        const auto count = std::min<std::size_t>(std::size_t(max), m_queue.size());
        taken.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_queuedBytes -= Cost(m_queue.front());
            taken.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
        moreLeft = !m_queue.empty();
        m_deliveryAsked = moreLeft;
        return taken;
    }
    /// How many datagrams were dropped for a full queue since the last call.
    qint64 TakeDropped() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_dropped, 0);
    }

private:
    void Run(CVeskSocket* owner, const std::weak_ptr<Reader>& weak) {
        // One byte more than the limit tells an over-long datagram apart (MSG_TRUNC says so too).
        std::vector<char> buffers(std::size_t(kBatch) * (kMaxDatagramSize + 1));
        std::vector<sockaddr_in> senders(kBatch);
        std::vector<iovec> parts(kBatch);
        std::vector<mmsghdr> messages(kBatch);
        pollfd waits[2] = {{m_descriptor, POLLIN, 0}, {m_wake, POLLIN, 0}};
        for (;;) {
            if (::poll(waits, 2, -1) < 0 && errno != EINTR)
                return;
            if (waits[1].revents != 0)
                return;
            // Drains what the system holds, one batch per call, handing each batch on at once.
            for (;;) {
                for (int i = 0; i < kBatch; ++i) {
                    parts[i] = {buffers.data() + std::size_t(i) * (kMaxDatagramSize + 1),
                                std::size_t(kMaxDatagramSize + 1)};
                    messages[i] = {};
                    messages[i].msg_hdr.msg_name = &senders[i];
                    messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
                    messages[i].msg_hdr.msg_iov = &parts[i];
                    messages[i].msg_hdr.msg_iovlen = 1;
                }
                const int received = ::recvmmsg(m_descriptor, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
                if (received < 0) {
                    if (errno == EINTR)
                        continue;
                    // Nothing left (EAGAIN), or an error the system reports once: wait for more.
                    break;
                }
                std::vector<UdpReceiveRecord> batch;
                batch.reserve(std::size_t(received));
                for (int i = 0; i < received; ++i) {
                    const msghdr& header = messages[i].msg_hdr;
                    if ((header.msg_flags & MSG_TRUNC) != 0 ||
                        messages[i].msg_len > unsigned(kMaxDatagramSize))
                        continue;
                    if (std::optional<UdpReceiveRecord> record =
                            MakeRecord(QByteArray(static_cast<const char*>(parts[i].iov_base),
                                                  qsizetype(messages[i].msg_len)),
                                       senders[i], header.msg_namelen))
                        batch.push_back(std::move(*record));
                }
                Queue(std::move(batch), owner, weak);
                if (received < kBatch)
                    break;
            }
        }
    }

    std::optional<UdpReceiveRecord> MakeRecord(QByteArray datagram, const sockaddr_in& sender,
                                               socklen_t senderSize) const {
        UdpReceiveRecord record;
        if (m_decode && VeskNet::IsFramed(datagram)) {
            std::optional<QByteArray> payload = VeskNet::Decode(datagram);
            if (!payload)
                return std::nullopt;
            record.data = std::move(*payload);
            record.vesknet = true;
        } else {
            record.data = std::move(datagram);
        }
        record.byteCount = int(record.data.size());
        if (senderSize >= socklen_t(sizeof(sockaddr_in)) && sender.sin_family == AF_INET) {
            record.senderAddress = QHostAddress(quint32(ntohl(sender.sin_addr.s_addr))).toString();
            record.senderPort = ntohs(sender.sin_port);
        }
        return record;
    }

    void Queue(std::vector<UdpReceiveRecord> batch, CVeskSocket* owner, const std::weak_ptr<Reader>& weak) {
        if (batch.empty())
            return;
        bool ask = false;
        {
            const std::lock_guard lock(m_mutex);
            for (UdpReceiveRecord& record : batch) {
                const qsizetype cost = Cost(record);
                if (m_queuedBytes + cost > m_queueLimit) {
                    ++m_dropped;
                    continue;
                }
                m_queuedBytes += cost;
                m_queue.push_back(std::move(record));
            }
            ask = !m_deliveryAsked;
            m_deliveryAsked = true;
        }
        // The owner outlives this thread (Close joins it), so posting to it is safe; a delivery that
        // arrives after a Close finds another reader, or none, and does nothing.
        if (ask)
            QMetaObject::invokeMethod(
                owner,
                [owner, weak] {
                    if (const std::shared_ptr<Reader> reader = weak.lock())
                        owner->Deliver(reader);
                },
                Qt::QueuedConnection);
    }

    static qsizetype Cost(const UdpReceiveRecord& record) { return record.data.size() + kRecordCost; }

    const int m_descriptor;
    const bool m_decode;
    const qsizetype m_queueLimit;
    int m_wake = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::deque<UdpReceiveRecord> m_queue; ///< guarded by m_mutex
    bool m_deliveryAsked = false;         ///< guarded by m_mutex: a delivery is posted and not yet done
    qsizetype m_queuedBytes = 0;          ///< guarded by m_mutex: the cost of what m_queue holds
    qint64 m_dropped = 0;                 ///< guarded by m_mutex: dropped since TakeDropped
};

CVeskSocket::CVeskSocket(QObject* parent) : Channel(parent), m_dropReport(new QTimer(this)) {
    qRegisterMetaType<UdpReceiveRecord>();
    m_dropReport->setSingleShot(true);
    // "At most once a second" is kept to the millisecond: a coarse timer may fire 5 % early.
    m_dropReport->setTimerType(Qt::PreciseTimer);
    m_dropReport->setInterval(kDropReportMs);
    connect(m_dropReport, &QTimer::timeout, this, [this] { CollectDrops(true); });
}

CVeskSocket::~CVeskSocket() {
    Close();
}

bool CVeskSocket::Open(quint16 localPort, bool decode) {
    SetLocalPort(localPort, decode);
    return Open();
}

bool CVeskSocket::IsAvailable() {
    if (IsOpen())
        return true;
    const bool opens = Open();
    Close();
    return opens;
}

bool CVeskSocket::Open() {
    Close();
    const quint16 localPort = m_localPort;
    auto* socket = new QUdpSocket(this);
    // Exclusive: a port already bound by another program must fail here rather than share datagrams.
    if (!socket->bind(QHostAddress::AnyIPv4, localPort, QAbstractSocket::DontShareAddress)) {
        m_openError = socket->errorString();
        delete socket;
        return false;
    }
    // Qt enables SO_BROADCAST on every UDP socket it creates, so broadcast destinations work as is.
    // A larger receive buffer keeps a burst of replies while the window is busy drawing the log; the
    // system caps the request at its own limit.
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    // Only the reader thread reads: the socket's own read notifier is switched off, so the window's
    // thread is not woken for datagrams it does not take.
    for (QSocketNotifier* notifier : socket->findChildren<QSocketNotifier*>())
        if (notifier->type() == QSocketNotifier::Read)
            notifier->setEnabled(false);
    auto reader = std::make_shared<Reader>(int(socket->socketDescriptor()), m_decode, m_queueLimit);
    if (!reader->Start(this, reader)) {
        m_openError = QStringLiteral("cannot start the receiving thread");
        delete socket;
        return false;
    }
    m_openError.clear();
    m_socket = socket;
    m_reader = std::move(reader);
    return true;
}

void CVeskSocket::StopReader() {
    if (!m_reader)
        return;
    m_reader->Stop();
    // Drops not yet told are told now: the reader that counted them goes.
    m_dropped += m_reader->TakeDropped();
    m_reader.reset();
    if (m_dropped > 0)
        emit DatagramsDropped(std::exchange(m_dropped, 0));
}

void CVeskSocket::CollectDrops(bool timerFired) {
    if (m_reader)
        m_dropped += m_reader->TakeDropped();
    if (m_dropped == 0 || (m_dropReport->isActive() && !timerFired))
        return;
    emit DatagramsDropped(std::exchange(m_dropped, 0));
    m_dropReport->start();
}

void CVeskSocket::Close() {
    StopReader();
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
}

bool CVeskSocket::IsOpen() const {
    return m_socket != nullptr;
}

quint16 CVeskSocket::LocalPort() const {
    return m_socket ? m_socket->localPort() : 0;
}

SendResult CVeskSocket::Send(const QByteArray& wireBytes) {
    // The VeskNet frame is this channel's own wrapping; it encodes the message as given.
    const bool sent = m_peerVeskNet ? SendVeskNet(wireBytes, m_peerPort, m_peerAddress)
                                    : SendDatagram(wireBytes, m_peerPort, m_peerAddress);
    return {sent ? SendStatus::Sent : SendStatus::NotWritten, {}};
}

bool CVeskSocket::SendPlain(const QByteArray& message, quint16 port, const QString& address) {
    return SendDatagram(message, port, address);
}

bool CVeskSocket::SendVeskNet(const QByteArray& message, quint16 port, const QString& address) {
    const QByteArray frame = VeskNet::Encode(message);
    if (frame.isEmpty())
        return false;
    return SendDatagram(frame, port, address);
}

bool CVeskSocket::SendDatagram(const QByteArray& bytes, quint16 port, const QString& address) {
    if (!m_socket || port == 0 || bytes.size() > kMaxDatagramSize)
        return false;
    const std::optional<QHostAddress> destination = ParseDottedIPv4(address);
    if (!destination)
        return false;
    return m_socket->writeDatagram(bytes, *destination, port) == bytes.size();
}

std::optional<QHostAddress> CVeskSocket::ParseDottedIPv4(const QString& text) {
    static const QRegularExpression dottedQuad(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = dottedQuad.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    quint32 value = 0;
    for (int part = 1; part <= 4; ++part) {
        const uint octet = match.capturedView(part).toUInt();
        if (octet > 255)
            return std::nullopt;
        value = (value << 8) | octet;
    }
    return QHostAddress(value);
}

void CVeskSocket::Deliver(const std::shared_ptr<Reader>& reader) {
    // A bounded batch per event-loop turn: a peer sending without pause must not keep the window from
    // painting. What is left is delivered on the next turn, in the order it arrived.
    if (reader != m_reader)
        return;
    if (m_delivering) {
        // A receiver runs an event loop of its own (a message box): newer datagrams wait until the
        // batch in hand is out, so the order stays the order of arrival.
        m_deliverAgain = true;
        return;
    }
    bool moreLeft = false;
    const std::vector<UdpReceiveRecord> batch = reader->Take(kMaxDatagramsPerTurn, moreLeft);
    m_delivering = true;
    m_deliverAgain = false;
    for (const UdpReceiveRecord& record : batch) {
        emit DatagramReceived(record);
        emit BytesReceived(record.data);
        if (m_reader != reader) // closed by a receiver: the rest goes with the socket
            break;
    }
    m_delivering = false;
    CollectDrops(false);
    // The reader may have been replaced by a receiver (closed and opened again): ask for the current one.
    if (m_reader && (m_deliverAgain || (m_reader == reader && moreLeft)))
        QMetaObject::invokeMethod(
            this,
            [this, weak = std::weak_ptr<Reader>(m_reader)] {
                if (const std::shared_ptr<Reader> current = weak.lock())
                    Deliver(current);
            },
            Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// As the channel in use

std::optional<quint16> CVeskSocket::PortFrom(int port) {
    if (port < 0 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

QString CVeskSocket::Engage(const DeviceConnection& settings) {
    const std::optional<quint16> localPort = PortFrom(settings.localUdpPort);
    // Released and bound again, the port could be taken by another program in between.
    if (localPort && IsOpen() && RequestedLocalPort() == *localPort)
        return {};
    Close();
    if (!localPort || !Open(*localPort, true))
        return QStringLiteral("Failed to open UDP Port");
    return {};
}

QStringList CVeskSocket::StatusLines(const DeviceConnection& settings) const {
    return {QStringLiteral("Product IP:\t %1").arg(settings.productIpAddress),
            QStringLiteral("Product Port:\t %1").arg(settings.productUdpPort),
            QStringLiteral("Local Port:\t %1").arg(settings.localUdpPort)};
}

void CVeskSocket::Aim(const DeviceConnection& settings, const ProtocolInfo* protocol) {
    const bool vesknet = protocol && protocol->protocol == ProtocolPioneerVeskNet;
    // Port 0 stands for a stored port out of range: the socket refuses it.
    SetPeer(settings.productIpAddress, PortFrom(settings.productUdpPort).value_or(0), vesknet);
}

ChannelLogForm CVeskSocket::LogForm(const DeviceConnection& settings) const {
    return {.received = ReceivedForm(),
            .where = settings.productIpAddress.toUtf8(),
            .notWritten = QStringLiteral("Message not sent! Unable to send to %1:%2!\r\n")
                              .arg(settings.productIpAddress)
                              .arg(settings.productUdpPort)
                              .toUtf8()};
}
