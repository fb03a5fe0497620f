#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

/// What carries a serial channel's bytes: a serial device, or a network serial server reached over
/// TCP. The channel's queueing, time-outs and counting are written once against this; a transport
/// only moves bytes and says what it holds. Everything runs on the thread that owns it.
class SerialTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Opens the port at 8-N-1 without flow control. A network transport only starts connecting: it
    /// counts as open from here, takes writes into its queue, and reports a connection that fails as
    /// Lost (never opened: with connected false).
    virtual bool Open(const QString& name) = 0;
    /// Sets the line to rate-8-N-1 (a network transport asks the server, where it can).
    virtual bool SetLine(qint32 rate) = 0;
    /// The rate the line runs at, as far as this end knows.
    virtual qint32 Rate() const = 0;
    virtual bool IsOpen() const = 0;
    /// Safe when closed.
    virtual void Close() = 0;
    /// Drops what the transport and the system still hold for the line.
    virtual void DropOutput() = 0;
    /// Queues the bytes; the count taken, or -1.
    virtual qint64 Write(const QByteArray& bytes) = 0;
    /// Bytes in the transport's own queue.
    virtual qint64 BytesToWrite() const = 0;
    /// Bytes the system has taken and not yet sent (a UART's driver queue, a socket's unsent data).
    virtual qint64 SystemQueued() const = 0;
    /// Blocks until some queued bytes were handed to the system, or the time is up (false).
    virtual bool WaitForBytesWritten(int ms) = 0;
    /// Whether the far end is gone (hung up, unplugged, the connection closed): a write would fail.
    virtual bool HungUp() const = 0;
    virtual QByteArray ReadAll() = 0;

signals:
    void ReadyRead();
    /// Some queued bytes were handed to the system.
    void BytesWritten();
    /// The transport failed while open and has closed. connected: it had been working (a loss);
    /// false: a connection never came up (only network transports).
    void Lost(const QString& reason, bool connected);
    /// The connection is up and the bytes queued meanwhile are on their way (network transports).
    void Connected();
    /// A line for the log, that is no failure (network transports: a server that keeps its line).
    void Notice(const QString& line);
};
