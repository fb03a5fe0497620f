#pragma once

#include "channels/NetworkSerialAddress.h"
#include "channels/Rfc2217.h"
#include "channels/SerialTransport.h"

#include <QAbstractSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

/// A serial line behind a network serial server: "socket://HOST:PORT" carries the bytes as they are,
/// "rfc2217://HOST:PORT" in Telnet with COM-PORT-CONTROL, which sets the line to the product's rate
/// and 8-N-1 as the connection opens. Connecting (the name's look-up included) never blocks: writes
/// meanwhile wait in the queue, and go once the connection is up.
class NetworkSerialTransport : public SerialTransport {
    Q_OBJECT
public:
    /// How long a connection may take to come up (the look-up included) before it counts as failed.
    static constexpr int kConnectTimeoutMs = 10000;

    enum class Cause {
        None,
        BadAddress,   ///< the URL is no address
        NameNotFound, ///< the host's name did not resolve
        Refused,      ///< nothing listens at that port
        NoRoute,      ///< no way to the host (network down, no route, host unreachable)
        TimedOut,     ///< no answer within kConnectTimeoutMs
        Closed,       ///< the server closed the connection
        Other,
    };

    explicit NetworkSerialTransport(QObject* parent = nullptr);
    ~NetworkSerialTransport() override;

    /// Starts connecting; false (with the reason in FailureLine) for a URL that is no address or a
    /// name that never resolves.
    bool Open(const QString& name) override;
    bool SetLine(qint32 rate) override;
    qint32 Rate() const override { return m_rate; }
    bool IsOpen() const override { return m_open; }
    void Close() override;
    void DropOutput() override;
    qint64 Write(const QByteArray& bytes) override;
    qint64 BytesToWrite() const override;
    qint64 SystemQueued() const override;
    bool WaitForBytesWritten(int ms) override;
    bool HungUp() const override;
    QByteArray ReadAll() override;

    /// Stops connecting after waitedMs, as if the server had not answered in that time; no Lost.
    void GiveUp(int waitedMs);
    /// Whether the connection is up (IsOpen is true from the start of connecting).
    bool IsConnected() const { return m_connected; }
    /// Why the last connection failed or ended, and what fixes it, as one log line; empty when none.
    QString FailureLine() const { return m_failureLine; }
    Cause FailureCause() const { return m_cause; }

    /// The line for a failure of the url: its reason and its fix.
    static QString ReasonLine(Cause cause, const QString& url, const NetworkSerialAddress& address,
                              const QString& system = {}, int waitedMs = kConnectTimeoutMs);

private:
    void OnConnected();
    void OnReadyRead();
    void OnError(QAbstractSocket::SocketError error);
    void OnConnectTimeout();
    void Fail(Cause cause, const QString& system = {});
    /// Hands the queue to the socket once it is connected.
    void Flush();

    QTcpSocket m_socket;
    QTimer m_connectTimer;
    QString m_url;
    NetworkSerialAddress m_address;
    std::unique_ptr<Rfc2217::Client> m_telnet; ///< for rfc2217://
    bool m_open = false;
    bool m_connected = false;
    bool m_refusalTold = false; ///< a server keeping its line is told once per URL
    qint32 m_rate = 9600;
    QByteArray m_pending;  ///< wire bytes written before the connection came up
    QByteArray m_received; ///< data bytes not yet read
    Cause m_cause = Cause::None;
    QString m_failureLine;
};
