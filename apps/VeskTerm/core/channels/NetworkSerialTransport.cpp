#include "channels/NetworkSerialTransport.h"

#include <QHostAddress>

#include <algorithm>

#include <linux/sockios.h>
#include <sys/ioctl.h>

NetworkSerialTransport::NetworkSerialTransport(QObject* parent) : SerialTransport(parent) {
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &NetworkSerialTransport::OnConnectTimeout);
    connect(&m_socket, &QTcpSocket::connected, this, &NetworkSerialTransport::OnConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &NetworkSerialTransport::OnReadyRead);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &SerialTransport::BytesWritten);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &NetworkSerialTransport::OnError);
    // A server that ends the connection cleanly may say so without an error first.
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_connected)
            Fail(Cause::Closed);
    });
}

NetworkSerialTransport::~NetworkSerialTransport() {
    m_open = false;
    m_connected = false;
    m_socket.abort();
}

bool NetworkSerialTransport::Open(const QString& name) {
    Close();
    if (name != m_url)
        m_refusalTold = false;
    m_url = name;
    m_address = ParseNetworkSerialUrl(name);
    m_cause = Cause::None;
    m_failureLine.clear();
    if (!m_address.IsValid()) {
        m_cause = Cause::BadAddress;
        m_failureLine = ReasonLine(m_cause, m_url, m_address);
        return false;
    }
    // Such a name never resolves: asking the resolver could only take time.
    if (IsNeverResolvedName(m_address.host)) {
        m_cause = Cause::NameNotFound;
        m_failureLine = ReasonLine(m_cause, m_url, m_address);
        return false;
    }
    m_open = true;
    if (m_address.mode == NetworkSerialAddress::Mode::Rfc2217)
        m_telnet = std::make_unique<Rfc2217::Client>(quint32(m_rate));
    m_connectTimer.start(kConnectTimeoutMs);
    // A dotted address connects at once; a name is looked up by the toolkit, off this thread.
    m_socket.connectToHost(m_address.host, m_address.port);
    return true;
}

bool NetworkSerialTransport::SetLine(qint32 rate) {
    if (!m_open)
        return false;
    const bool changed = rate != m_rate;
    m_rate = rate;
    if (!m_telnet)
        return true; // a raw server keeps its line as it is set there
    if (!m_connected) {
        // Not asked yet: the opening asks for this rate.
        m_telnet = std::make_unique<Rfc2217::Client>(quint32(m_rate));
        return true;
    }
    if (changed && m_telnet->ComPortAgreed())
        m_socket.write(Rfc2217::LineRequests(quint32(m_rate)));
    return true;
}

void NetworkSerialTransport::Close() {
    m_connectTimer.stop();
    m_pending.clear();
    m_received.clear();
    m_telnet.reset();
    const bool wasOpen = m_open;
    m_open = false;
    m_connected = false;
    if (wasOpen || m_socket.state() != QAbstractSocket::UnconnectedState) {
        // The channel has waited for what was queued; what the system still holds goes out.
        m_socket.disconnectFromHost();
        if (m_socket.state() != QAbstractSocket::UnconnectedState)
            m_socket.abort();
    }
}

void NetworkSerialTransport::DropOutput() {
    m_pending.clear();
    // A socket's queue cannot be emptied in part: the connection is ended with it.
    if (m_socket.bytesToWrite() > 0)
        m_socket.abort();
}

qint64 NetworkSerialTransport::Write(const QByteArray& bytes) {
    if (!m_open)
        return -1;
    const QByteArray wire = m_telnet ? Rfc2217::Client::Encode(bytes) : bytes;
    if (!m_connected) {
        m_pending += wire;
        return bytes.size();
    }
    return m_socket.write(wire) == wire.size() ? bytes.size() : -1;
}

qint64 NetworkSerialTransport::BytesToWrite() const {
    return m_pending.size() + (m_connected ? m_socket.bytesToWrite() : 0);
}

qint64 NetworkSerialTransport::SystemQueued() const {
    // What the system has not sent yet, or the server not acknowledged.
    int queued = 0;
    if (!m_connected || ::ioctl(int(m_socket.socketDescriptor()), SIOCOUTQ, &queued) != 0)
        return 0;
    return std::max(queued, 0);
}

bool NetworkSerialTransport::WaitForBytesWritten(int ms) {
    if (!m_open)
        return false;
    if (!m_connected) {
        // A look-up can only be waited for in the event loop; a connection being made can.
        if (m_socket.state() != QAbstractSocket::ConnectingState || !m_socket.waitForConnected(ms))
            return false;
        if (!m_connected)
            OnConnected();
        return m_connected;
    }
    return m_socket.waitForBytesWritten(ms);
}

bool NetworkSerialTransport::HungUp() const {
    return m_connected && m_socket.state() != QAbstractSocket::ConnectedState;
}

QByteArray NetworkSerialTransport::ReadAll() {
    return std::exchange(m_received, {});
}

void NetworkSerialTransport::OnConnected() {
    if (!m_open || m_connected)
        return;
    m_connectTimer.stop();
    m_connected = true;
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_telnet)
        m_socket.write(m_telnet->Opening());
    Flush();
    emit Connected();
}

void NetworkSerialTransport::Flush() {
    if (m_pending.isEmpty())
        return;
    m_socket.write(std::exchange(m_pending, {}));
}

void NetworkSerialTransport::OnReadyRead() {
    const QByteArray bytes = m_socket.readAll();
    if (!m_open || bytes.isEmpty())
        return;
    if (!m_telnet) {
        m_received += bytes;
        emit ReadyRead();
        return;
    }
    const Rfc2217::Client::Received in = m_telnet->Receive(bytes);
    if (!in.reply.isEmpty())
        m_socket.write(in.reply);
    if (in.comPort == false && !m_refusalTold) {
        m_refusalTold = true;
        emit Notice(QStringLiteral("%1: the server refused COM-PORT-CONTROL; the line keeps the rate and "
                                   "framing set at the server.")
                        .arg(m_url));
    }
    if (!in.data.isEmpty()) {
        m_received += in.data;
        emit ReadyRead();
    }
}

void NetworkSerialTransport::OnError(QAbstractSocket::SocketError error) {
    if (!m_open)
        return;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: Fail(Cause::Refused); return;
    case QAbstractSocket::HostNotFoundError: Fail(Cause::NameNotFound); return;
    case QAbstractSocket::RemoteHostClosedError: Fail(Cause::Closed); return;
    case QAbstractSocket::NetworkError:
        // Network or host unreachable while connecting; a connection that was up is cut.
        Fail(m_connected ? Cause::Other : Cause::NoRoute, m_socket.errorString());
        return;
    case QAbstractSocket::SocketTimeoutError:
        if (!m_connected)
            Fail(Cause::TimedOut);
        return; // a blocking wait that ran out; the connection stands
    default: Fail(Cause::Other, m_socket.errorString()); return;
    }
}

void NetworkSerialTransport::OnConnectTimeout() {
    if (m_open && !m_connected)
        Fail(Cause::TimedOut);
}

void NetworkSerialTransport::Fail(Cause cause, const QString& system) {
    if (!m_open)
        return;
    const bool wasConnected = m_connected;
    m_cause = cause;
    m_failureLine = ReasonLine(cause, m_url, m_address, system);
    Close();
    const QString reason =
        cause == Cause::Closed ? QStringLiteral("the server closed the connection") : m_failureLine;
    emit Lost(reason, wasConnected);
}

void NetworkSerialTransport::GiveUp(int waitedMs) {
    if (!m_open || m_connected)
        return;
    m_cause = Cause::TimedOut;
    m_failureLine = ReasonLine(m_cause, m_url, m_address, {}, waitedMs);
    Close();
}

QString NetworkSerialTransport::ReasonLine(Cause cause, const QString& url,
                                           const NetworkSerialAddress& address, const QString& system,
                                           int waitedMs) {
    switch (cause) {
    case Cause::None: return {};
    case Cause::BadAddress:
        return QStringLiteral("%1 is not a network serial address: %2. Write it as socket://HOST:PORT or "
                              "rfc2217://HOST:PORT.")
            .arg(url, address.error);
    case Cause::NameNotFound:
        return QStringLiteral(
                   "%1: the name %2 was not found. Check its spelling, or give the server's dotted "
                   "IPv4 address instead.")
            .arg(url, address.host);
    case Cause::Refused:
        return QStringLiteral("%1 refused the connection: nothing listens on port %3 of %2. Start the serial "
                              "server there, or check the port number.")
            .arg(url, address.host)
            .arg(address.port);
    case Cause::NoRoute:
        return QStringLiteral("%1 cannot be reached: there is no route to %2 (%3). Check the network cable "
                              "and this PC's address, or the server's address.")
            .arg(url, address.host, system);
    case Cause::TimedOut:
        return QStringLiteral("%1: %2 did not answer within %3 s. Check that the server is switched on and "
                              "on this network, and its address.")
            .arg(url, address.host)
            .arg(QString::number(waitedMs / 1000.0));
    case Cause::Closed:
        return QStringLiteral("%1: the server closed the connection. Check that the serial server is still "
                              "running and that no other program holds its port.")
            .arg(url);
    case Cause::Other: return QStringLiteral("%1 could not be reached: %2.").arg(url, system);
    }
    return {};
}
