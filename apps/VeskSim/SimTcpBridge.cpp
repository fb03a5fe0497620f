/*
 * Carries bytes between one loopback TCP client and the slave side of a pty, both ways. Listen
 * must succeed first: it opens the pty and the port and creates the notifier that the connection
 * handlers switch on and off. After that the event loop drives everything, with client bytes
 * written to the line and line bytes written to the client. Whether m_client is set decides if a
 * new connection is taken or refused.
 */
#include "SimTcpBridge.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

SimTcpBridge::SimTcpBridge(QObject* parent) : QObject(parent), m_server(std::make_unique<QTcpServer>()) {}

SimTcpBridge::~SimTcpBridge() {
    // The notifier goes first, so that it never watches a descriptor that is already closed.
    m_lineNotifier.reset();
    if (m_line >= 0)
        ::close(m_line);
}

quint16 SimTcpBridge::Listen(const QString& slavePath, quint16 port, QString* error) {
    m_slavePath = slavePath;
    // Non-blocking, because reads and writes run on the event loop and a full line must not stall
    // it.
    m_line = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_line < 0) {
        *error =
            QStringLiteral("cannot open %1: %2").arg(slavePath, QString::fromLocal8Bit(std::strerror(errno)));
        return 0;
    }
    // Only this machine: the simulator answers nobody else.
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("TCP port %1 on 127.0.0.1 is already in use or cannot be opened (%2)")
                     .arg(port)
                     .arg(m_server->errorString());
        return 0;
    }
    connect(m_server.get(), &QTcpServer::newConnection, this, &SimTcpBridge::OnNewConnection);
    // The line is read only while a client is connected, so that the pty stays usable directly.
    m_lineNotifier = std::make_unique<QSocketNotifier>(m_line, QSocketNotifier::Read);
    m_lineNotifier->setEnabled(false);
    connect(m_lineNotifier.get(), &QSocketNotifier::activated, this, &SimTcpBridge::OnLineBytes);
    return m_server->serverPort();
}

void SimTcpBridge::OnNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client) {
            socket->write("VeskSim: the serial port is in use by another client\r\n");
            // The socket closes only after the pending message is written, so its deletion waits
            // for the disconnected signal.
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, &SimTcpBridge::OnClientBytes);
        connect(socket, &QTcpSocket::disconnected, this, &SimTcpBridge::DropClient);
        m_lineNotifier->setEnabled(true);
    }
}

void SimTcpBridge::OnClientBytes() {
    const QByteArray bytes = m_client->readAll();
    for (qsizetype written = 0; written < bytes.size();) {
        // A write may take only part: of 10 bytes with 6 taken, the next starts at offset 6 with 4
        // left.
        const ssize_t n = ::write(m_line, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0)
            written += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // the line is full: the rest is lost, as on a serial line without flow control
    }
}

void SimTcpBridge::OnLineBytes() {
    char chunk[4096];
    const ssize_t n = ::read(m_line, chunk, sizeof chunk);
    if (n > 0 && m_client)
        m_client->write(chunk, n);
}

void SimTcpBridge::DropClient() {
    if (!m_client)
        return;
    m_lineNotifier->setEnabled(false);
    // Deleted later, since this slot runs inside a signal of that same socket.
    m_client->deleteLater();
    m_client = nullptr;
}
