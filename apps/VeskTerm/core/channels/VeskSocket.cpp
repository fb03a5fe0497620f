#include "channels/VeskSocket.h"

#include "wire/VeskNetFrame.h"

#include <QRegularExpression>
#include <QUdpSocket>

CVeskSocket::CVeskSocket(QObject* parent) : Channel(parent) {
    qRegisterMetaType<UdpReceiveRecord>();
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
    m_openError.clear();
    connect(socket, &QUdpSocket::readyRead, this, &CVeskSocket::ReadPendingDatagrams);
    m_socket = socket;
    return true;
}

void CVeskSocket::Close() {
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

void CVeskSocket::ReadPendingDatagrams() {
    // A bounded batch per event-loop turn: a peer sending without pause must not keep the window from
    // painting. What is left raises readyRead again on the next turn.
    for (int handled = 0; handled < kMaxDatagramsPerTurn && m_socket && m_socket->hasPendingDatagrams();
         ++handled) {
        // One byte more than the limit tells an over-long datagram (the kernel truncates to the buffer).
        QByteArray buffer(kMaxDatagramSize + 1, Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 received = m_socket->readDatagram(buffer.data(), buffer.size(), &sender, &senderPort);
        if (received < 0 || received > kMaxDatagramSize)
            continue;
        buffer.truncate(received);

        UdpReceiveRecord record;
        if (m_decode && VeskNet::IsFramed(buffer)) {
            std::optional<QByteArray> payload = VeskNet::Decode(buffer);
            if (!payload)
                continue;
            record.data = std::move(*payload);
            record.vesknet = true;
        } else {
            record.data = std::move(buffer);
        }
        record.byteCount = int(record.data.size());
        bool isIPv4 = false;
        const quint32 ipv4 = sender.toIPv4Address(&isIPv4);
        record.senderAddress = isIPv4 ? QHostAddress(ipv4).toString() : sender.toString();
        record.senderPort = senderPort;
        emit DatagramReceived(record);
        emit BytesReceived(record.data);
    }
}
