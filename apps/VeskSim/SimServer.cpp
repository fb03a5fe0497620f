#include "SimServer.h"

#include "SimProduct.h"
#include "wire/VeskNetFrame.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTextStream>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char kPacketStart = '\xF5';
/// A line this long without a CR is noise, not a command: it is dropped.
constexpr int kMaxLine = 4096;
/// Bytes of requests taken per event-loop turn from the pty, and from each UDP socket (at least one
/// datagram), so neither side can starve the other: the rest waits for the next turn.
constexpr qsizetype kBytesPerTurn = 4096;

QString Printable(const QByteArray& bytes) {
    QString text;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            text += QChar(u);
        else
            text += QStringLiteral("<%1>").arg(u, 2, 16, QChar('0')).toUpper();
    }
    return text;
}

} // namespace

QList<SimRequest> TakeRequests(QByteArray& buffer) {
    QList<SimRequest> requests;
    while (!buffer.isEmpty()) {
        if (buffer.at(0) == '\n') { // a line feed after a CR belongs to no command
            buffer.remove(0, 1);
            continue;
        }
        if (buffer.at(0) == kPacketStart && (buffer.size() < 2 || buffer.at(1) == '\0')) {
            if (buffer.size() < 4)
                break;
            const int total = 5 + static_cast<unsigned char>(buffer.at(3));
            if (buffer.size() < total)
                break;
            requests.append({buffer.left(total), true});
            buffer.remove(0, total);
            continue;
        }
        const qsizetype cr = buffer.indexOf('\r');
        if (cr < 0) {
            if (buffer.size() > kMaxLine)
                buffer.clear();
            break;
        }
        requests.append({buffer.left(cr), false});
        buffer.remove(0, cr + 1);
    }
    return requests;
}

SimServer::SimServer(SimProduct& product, QTextStream& out, bool logTraffic)
    : m_product(product), m_out(out), m_logTraffic(logTraffic) {}

SimServer::~SimServer() {
    m_serialNotifier.reset();
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink())
        QFile::remove(m_linkPath);
    if (m_slaveKeepAlive >= 0)
        ::close(m_slaveKeepAlive);
    if (m_master >= 0)
        ::close(m_master);
}

bool SimServer::OpenSerial(const QString& linkPath, QString* error) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    // Raw both ways, and kept open here so the product stays "plugged in" while the terminal
    // closes and reopens its port.
    termios tio{};
    ::tcgetattr(m_master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_master, TCSANOW, &tio);
    m_slaveKeepAlive = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveKeepAlive >= 0) {
        ::tcgetattr(m_slaveKeepAlive, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slaveKeepAlive, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!linkPath.isEmpty()) {
        const QFileInfo existing(linkPath);
        if (existing.isSymLink())
            QFile::remove(linkPath);
        else if (existing.exists()) {
            *error = QStringLiteral("%1 exists and is not a symbolic link; not replacing it").arg(linkPath);
            return false;
        }
        if (!QFile::link(m_slavePath, linkPath)) {
            *error = QStringLiteral("cannot make the link %1").arg(linkPath);
            return false;
        }
        m_linkPath = linkPath;
    }
    m_serialNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_serialNotifier.get(), &QSocketNotifier::activated, this, &SimServer::OnSerialReadable);
    return true;
}

void SimServer::OnSerialReadable() {
    char chunk[kBytesPerTurn];
    const ssize_t n = ::read(m_master, chunk, sizeof chunk);
    if (n <= 0)
        return;
    m_serialBuffer.append(chunk, n);
    for (const SimRequest& request : TakeRequests(m_serialBuffer)) {
        const QByteArray reply = Answer(request, QStringLiteral("serial"));
        for (qsizetype written = 0; written < reply.size();) {
            const ssize_t w = ::write(m_master, reply.constData() + written, reply.size() - written);
            if (w > 0) {
                written += w;
            } else if (w < 0 && errno == EINTR) {
                continue;
            } else {
                // Nobody reads the port (its buffer is full): drop the reply rather than spin.
                LogTraffic(QStringLiteral("serial"), "-> (dropped, nobody reads the port)",
                           reply.mid(written));
                break;
            }
        }
    }
}

quint16 SimServer::OpenUdp(const QHostAddress& address, quint16 port, QString* error) {
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(address, port, QAbstractSocket::DontShareAddress)) {
        *error = QStringLiteral("UDP port %1 on %2 is already in use or cannot be opened (%3)")
                     .arg(port)
                     .arg(address.toString(), socket->errorString());
        return 0;
    }
    QUdpSocket* raw = socket.get();
    connect(raw, &QUdpSocket::readyRead, this, [this, raw] { OnUdpReadable(raw); });
    const quint16 bound = raw->localPort();
    m_udp.push_back(std::move(socket));
    return bound;
}

void SimServer::OnUdpReadable(QUdpSocket* socket) {
    for (qsizetype taken = 0; taken < kBytesPerTurn && socket->hasPendingDatagrams();) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        taken += qMax<qsizetype>(1, datagram.data().size());
        const QString from =
            QStringLiteral("%1:%2").arg(datagram.senderAddress().toString()).arg(datagram.senderPort());
        const QByteArray reply = AnswerDatagram(datagram.data(), from);
        if (!reply.isEmpty())
            socket->writeDatagram(reply, datagram.senderAddress(), datagram.senderPort());
    }
    // What is left is taken on a later turn: reading re-armed the socket's notifier, which fires again
    // after the pty and the other sockets had theirs. No read may happen outside readyRead: a read
    // between the system's poll and the notifier's turn makes that turn find nothing, and the socket
    // then takes the next datagram for one already announced and stops announcing any.
}

QByteArray SimServer::AnswerDatagram(const QByteArray& datagram, const QString& from) {
    if (VeskNet::IsFramed(datagram)) {
        const auto payload = VeskNet::Decode(datagram);
        if (!payload) {
            LogTraffic(from + " VeskNet", "<- (bad frame)", datagram);
            return {};
        }
        QByteArray text = *payload;
        text.chop(1); // the CR that ends the message
        const QByteArray reply = Answer({text, false}, from + " VeskNet");
        if (reply.isEmpty())
            return {};
        return VeskNet::Encode(reply);
    }
    QByteArray buffer = datagram;
    if (!buffer.endsWith('\r') && !(buffer.startsWith(kPacketStart)))
        buffer.append('\r'); // one datagram is one message, with or without its CR
    // A reply datagram is no larger than its request, so the simulator cannot be used to multiply
    // traffic; the replies that do not fit are dropped (and logged). The first reply always goes:
    // one answer to one command is what a product gives.
    QByteArray replies;
    qsizetype dropped = 0;
    for (const SimRequest& request : TakeRequests(buffer)) {
        const QByteArray reply = Answer(request, from);
        if (dropped == 0 && (replies.isEmpty() || replies.size() + reply.size() <= datagram.size()))
            replies += reply;
        else
            dropped += reply.size();
    }
    if (dropped > 0 && m_logTraffic)
        m_out << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) << ' ' << from
              << " -> (dropped " << dropped << " bytes of replies: a reply datagram is never larger than its "
              << datagram.size() << "-byte request)" << Qt::endl;
    return replies;
}

QByteArray SimServer::Answer(const SimRequest& request, const QString& where) {
    LogTraffic(where, "<-", request.isPacket ? request.bytes : request.bytes + '\r');
    const QByteArray reply =
        request.isPacket ? m_product.HandlePacket(request.bytes) : m_product.HandleText(request.bytes);
    if (!reply.isEmpty())
        LogTraffic(where, "->", reply);
    return reply;
}

void SimServer::LogTraffic(const QString& where, const char* direction, const QByteArray& bytes) {
    if (!m_logTraffic)
        return;
    m_out << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) << ' ';
    if (!m_label.isEmpty())
        m_out << m_label << ' ';
    m_out << where << ' ' << direction << ' ' << Printable(bytes) << Qt::endl;
}
