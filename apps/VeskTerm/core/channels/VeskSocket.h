#pragma once

#include "channels/Channel.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

class QTimer;
class QUdpSocket;

/// One received datagram as handed to the main window. Each datagram gets its own record, so a burst
/// never overwrites a record that has not been shown yet.
struct UdpReceiveRecord {
    int byteCount = -1;    ///< length of data; -1 until something was received
    QByteArray data;       ///< the datagram, or the payload of a valid VeskNet frame
    QString senderAddress; ///< dotted IPv4 ("127.0.0.1")
    quint16 senderPort = 0;
    bool vesknet = false; ///< data is the payload of a valid VeskNet frame
};
Q_DECLARE_METATYPE(UdpReceiveRecord)

/// The Ethernet channel: one UDP socket bound to a local port on every local IPv4 address. Messages go
/// out as one datagram each, plain or inside a VeskNet frame; every datagram that arrives is delivered
/// through DatagramReceived (and its bytes through BytesReceived) on the thread that owns the object,
/// in the order it arrived. A reader thread of its own takes datagrams off the socket as they come, so
/// a flood does not overrun the system's receive buffer while the window is busy drawing.
class CVeskSocket : public Channel {
    Q_OBJECT
public:
    /// Largest datagram sent or received; longer ones are refused (send) or dropped (receive).
    static constexpr int kMaxDatagramSize = 1024;
    /// Datagrams delivered per event-loop turn at most; the rest wait, in order, for the next turn.
    static constexpr int kMaxDatagramsPerTurn = 256;
    /// Socket receive buffer requested at Open.
    static constexpr int kReceiveBufferBytes = 4 << 20;
    /// What the datagrams taken off the socket and not yet delivered may hold at most (their bytes and
    /// the cost of a record each). Beyond it the reader drops what comes and counts it: a peer that
    /// sends faster than the window can show costs datagrams, never all the memory.
    static constexpr qsizetype kMaxQueuedBytes = qsizetype(64) << 20;
    /// What one queued record costs besides its bytes (the record, its sender, the queue's slot).
    static constexpr qsizetype kRecordCost = 128;
    /// Drops are reported at most this often, the first one at once.
    static constexpr int kDropReportMs = 1000;

    explicit CVeskSocket(QObject* parent = nullptr);
    ~CVeskSocket() override;

    /// Binds localPort on all local IPv4 addresses, exclusively, with broadcast sending allowed. With
    /// decode on, datagrams framed as VeskNet are checked and unwrapped before delivery. An open socket
    /// is closed first. False when the port cannot be bound.
    bool Open(quint16 localPort, bool decode);
    /// Opens on the local port and decoding given to the last Open or SetLocalPort.
    bool Open() override;
    void SetLocalPort(quint16 localPort, bool decode) {
        m_localPort = localPort;
        m_decode = decode;
    }
    /// The local port the last Open or SetLocalPort asked for (0: the system's choice).
    quint16 RequestedLocalPort() const { return m_localPort; }
    /// Where Send goes, and whether it wraps each message in a VeskNet frame.
    void SetPeer(const QString& address, quint16 port, bool vesknet) {
        m_peerAddress = address;
        m_peerPort = port;
        m_peerVeskNet = vesknet;
    }
    /// A stored port as a UDP port; none for one outside 0..65535, which must not wrap around to
    /// some other port.
    static std::optional<quint16> PortFrom(int port);

    ConnectionKind Kind() const override { return Ethernet; }
    /// Binds the settings' local port, keeping a socket already bound to it (by the start-up check,
    /// or before a product change).
    QString Engage(const DeviceConnection& settings) override;
    QStringList StatusLines(const DeviceConnection& settings) const override;
    /// The peer is the product's address and port; a VeskNet protocol frames each message.
    void Aim(const DeviceConnection& settings, const ProtocolInfo* protocol) override;
    /// Each datagram is a line.
    ChannelReceivedForm ReceivedForm() const override { return {}; }
    ChannelLogForm LogForm(const DeviceConnection& settings) const override;

    /// Whether the local port can be bound now (opened and closed again when not open).
    bool IsAvailable() override;
    /// Why the last Open failed, in the system's words; empty after a success.
    QString OpenError() const { return m_openError; }
    /// Safe when not open.
    void Close() override;
    bool IsOpen() const override;
    /// The local port bound (the system's choice when opened on port 0); 0 when closed.
    quint16 LocalPort() const;
    /// One datagram to the peer; NotWritten in the cases SendPlain and SendVeskNet refuse.
    SendResult Send(const QByteArray& wireBytes) override;

    /// Sends framed wire bytes, as they are, as one datagram. False when not open, when the address
    /// is not dotted IPv4 text, when the bytes exceed kMaxDatagramSize, or on a socket error.
    bool SendPlain(const QByteArray& message, quint16 port, const QString& address);
    /// Sends the message inside one VeskNet frame; false in the same cases and when the payload does
    /// not fit a frame.
    bool SendVeskNet(const QByteArray& message, quint16 port, const QString& address);

    /// Strict dotted-quad IPv4 ("192.168.0.254"): four decimal numbers 0-255. Host names and the short
    /// or octal forms that some resolvers accept are refused, so a send never goes anywhere surprising.
    static std::optional<QHostAddress> ParseDottedIPv4(const QString& text);

    /// For tests: the queue bound in bytes (kMaxQueuedBytes by default); takes effect at the next Open.
    void SetQueueLimit(qsizetype bytes) { m_queueLimit = bytes; }

signals:
    void DatagramReceived(const UdpReceiveRecord& record);
    /// count datagrams arrived while the queue to this thread was full and were dropped. Sent at once
    /// for the first loss, then at most once per kDropReportMs while the loss goes on.
    void DatagramsDropped(qint64 count);

private:
    class Reader;
    void Deliver(const std::shared_ptr<Reader>& reader);
    /// Adds what the reader dropped since last asked and reports it unless a report was just sent.
    void CollectDrops(bool timerFired);
    void StopReader();
    bool SendDatagram(const QByteArray& bytes, quint16 port, const QString& address);

    QUdpSocket* m_socket = nullptr;
    std::shared_ptr<Reader> m_reader;
    bool m_delivering = false;   ///< inside Deliver, emitting a batch
    bool m_deliverAgain = false; ///< a delivery came while one was under way
    quint16 m_localPort = 0;
    bool m_decode = true;
    QString m_peerAddress;
    quint16 m_peerPort = 0;
    bool m_peerVeskNet = false;
    QString m_openError;
    qsizetype m_queueLimit = kMaxQueuedBytes;
    qint64 m_dropped = 0;           ///< dropped and not yet reported
    QTimer* m_dropReport = nullptr; ///< runs for kDropReportMs after each report
};
