#pragma once

#include "channels/Channel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class NetworkSerialTransport;
class SerialTransport;

/// The serial port the terminal talks through: 8 data bits, no parity, one stop bit at the rate
/// given. Everything runs on the thread that owns it, and a send never waits on the port: it queues
/// its bytes, the port takes them as the line allows, and a queue that makes no progress for the
/// write time-out is dropped and reported through SendFailed. Only a close waits, at most the write
/// time-out, for what is queued (and Flush, at the end of a run).
///
/// The port name picks what carries the bytes: "socket://HOST:PORT" and "rfc2217://HOST:PORT" a
/// network serial server (NetworkSerialTransport), any other name a serial device.
class SerialChannel : public Channel {
    Q_OBJECT
public:
    static constexpr int kDefaultWriteTimeoutMs = 5000;

    explicit SerialChannel(QObject* parent = nullptr);
    ~SerialChannel() override;

    /// The rate for a rate text: one of the listed rates, else 9600 (empty text included).
    static qint32 RateFor(const QString& rateText);
    /// Whether a port of that name exists and can be opened now (opened and closed again). When it
    /// cannot, reason (if given) receives the system's explanation.
    static bool CanOpen(const QString& name, QString* reason = nullptr);
    /// The port names the system lists, in its order. VESKTERM_SERIAL_PORTS (names separated by
    /// ':' or ',', possibly empty) replaces the system's list, so a test or a kiosk set-up can keep
    /// the probe away from ports it must not touch.
    static QStringList SystemPortNames();

    /// The port Open() opens.
    void SetPortName(const QString& name) { m_name = name; }
    QString PortName() const { return m_name; }
    /// How long queued bytes may wait without the port taking any before the send counts as failed.
    void SetWriteTimeout(int ms) { m_writeTimeoutMs = ms; }

    ConnectionKind Kind() const override { return Serial; }
    /// Closes, then opens the settings' port at their rate. A port that does not open is reported at
    /// the next send.
    QString Engage(const DeviceConnection& settings) override;
    /// Opens the settings' port at their rate; false when it does not open.
    bool OpenAt(const DeviceConnection& settings);
    QStringList StatusLines(const DeviceConnection& settings) const override;
    bool ReengagesBeforeSend() const override { return true; }
    ChannelReceivedForm ReceivedForm() const override { return {.linesStayOpen = true}; }
    ChannelLogForm LogForm(const DeviceConnection& settings) const override;
    QByteArray NotOpenReason(const DeviceConnection& settings) const override;

    bool IsAvailable() override;
    bool Open() override;
    /// Sets the name, then opens.
    bool Open(const QString& name);
    bool SetLine(const QString& rateText);
    /// Open, and for a network port also connected (a network port is open while it connects).
    bool IsOpen() const override;
    bool IsConnected() const;
    /// While a lost port is awaited: whether trying to open it again may succeed now (a device whose
    /// stable link leads to a device again; a network port always, since only connecting tells).
    static bool MayHaveReturned(const QString& name);
    /// Why the last connection to a network port failed or ended, with its fix, as a log line
    /// ending in CR LF; empty for a device, or when nothing failed.
    QByteArray ConnectionFailureLine() const;
    /// Writes what is queued first, waiting at most the write time-out in all, then closes. Bytes
    /// the line did not take by then are dropped and reported through SendFailed. Safe when closed.
    void Close() override;
    /// Queues the bytes and returns; NotOpen when the port is closed, NotWritten when it refuses them.
    SendResult Send(const QByteArray& wireBytes) override;
    /// Bytes queued and not yet taken by the port.
    qint64 PendingBytes() const;
    /// Bytes Send has accepted since the channel was made.
    quint64 AcceptedTotal() const { return m_accepted; }
    /// Of those, the bytes no longer on their way: out of the system's output queue too (so on the
    /// line), or dropped with the queue. A send's last byte has reached the line once this has come
    /// up to the AcceptedTotal() read after it.
    quint64 DoneTotal() const { return m_done; }
    /// Waits (blocking) until the queue is written, as long as the port keeps taking bytes within the
    /// write time-out, then for what the driver holds; for the end of a run, when nothing else is left
    /// to answer. False, with SendFailed, when the queue was dropped.
    bool Flush();

signals:
    /// DoneTotal() has grown.
    void LineAdvanced();
    /// A network port's connection came up.
    void Connected();
    /// A line for the log that is no failure (a server that keeps its own line settings).
    void Notice(const QString& line);

private:
    /// Makes the transport the name needs the one in use (kept when it is of that kind already).
    void UseTransportFor(const QString& name);
    void OnLost(const QString& reason, bool connected);
    void OnReadyRead();
    void OnBytesWritten();
    void OnStalled();
    void DropQueueAndClose();
    /// Waits until the port and the driver have written everything queued, or the time is up.
    bool DrainWithin(int ms);
    /// DrainWithin; when that fails, the queue is dropped and reported through SendFailed (unless the
    /// port was lost meanwhile, which is reported as a loss). True when drained.
    bool DrainOrDrop(int ms);
    /// Counts what has left the port's queue and the system's; while something is left, looks again.
    void UpdateDone();
    /// Everything accepted is gone with a closed or dropped queue.
    void DropCounted();

    std::unique_ptr<SerialTransport> m_transport;
    NetworkSerialTransport* m_network = nullptr; ///< m_transport, when it is one
    QString m_name;
    int m_writeTimeoutMs = kDefaultWriteTimeoutMs;
    bool m_dropping = false;
    QTimer m_stall;         ///< runs while bytes are queued; restarted whenever the port takes some
    QTimer m_linePoll;      ///< runs while bytes accepted are not all done
    int m_pollMs = 1;       ///< the next look's delay; doubles while nothing moves
    quint64 m_accepted = 0; ///< bytes Send took
    quint64 m_done = 0;     ///< bytes out of the system's queue, or dropped
};
