#pragma once

#include "catalogue/ProductInfo.h"
#include "session/CommandTarget.h"
#include "session/LogDocument.h"
#include "session/LogEntries.h"
#include "settings/TerminalSettings.h"
#include "site/SiteFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class Channel;
class ProtocolInfo;
class Site;
struct UdpReceiveRecord;

/// One device of a site: its entry from the site file, its product and protocol (the site's one
/// catalogue, never a copy), its connection values, its state and its own log. It sends through the
/// site's shared channels (the one UDP socket, the serial line it shares with the other units on it),
/// by the same entry rules as the one-device session. A product page of this device sends through it
/// as its CommandTarget: a button then goes to this device only (Site::PageTarget sends to a group).
class SiteDevice : public QObject, public CommandTarget, public LogSink {
    Q_OBJECT
public:
    /// Closed: not opened yet (or the site closed it). Open: the connection is usable. NotAnswering:
    /// open, but the watch's last two version queries got no answer. Failed: the connection could not
    /// be opened or was lost; FailureReason() says why.
    enum class State { Closed, Open, NotAnswering, Failed };
    Q_ENUM(State)

    /// Made by the site only.
    SiteDevice(Site& site, const SiteDeviceEntry& entry, const ProductInfo& product);
    ~SiteDevice() override;

    // --- what it is ------------------------------------------------------------------------------
    const QString& Name() const { return m_entry.name; }
    /// As the site file holds it (what Edit and Duplicate start from).
    const SiteDeviceEntry& Entry() const { return m_entry; }
    const ProductInfo& Product() const { return *m_product; }
    ConnectionKind Kind() const { return m_entry.kind; }
    /// The connection values the channels are aimed with (product, kind, port or address, rate,
    /// product port, unit address), built from the entry and the product's defaults.
    const DeviceConnection& Connection() const { return m_connection; }
    /// "10.0.0.21:2638" for Ethernet, "/dev/ttyUSB0 9600" for serial; with " unit 5" when addressed.
    QString ConnectionText() const;
    /// The status panel's lines for this device: "Protocol:\t Pioneer" and its channel's three.
    QStringList StatusLines() const;

    // --- state -------------------------------------------------------------------------------------
    State GetState() const { return m_state; }
    /// Why the device failed ("Permission denied: add yourself to the dialout group…"); empty unless Failed.
    const QString& FailureReason() const { return m_failureReason; }
    /// "open", "not answering", "closed", or "failed: <reason>": the Devices list's state column.
    QString StateText() const;

    // --- log ---------------------------------------------------------------------------------------
    /// This device's own log; each of its entries also goes, labelled with the name, to the site's
    /// All devices log.
    LogDocument& LogDoc() { return m_log; }
    const LogDocument& LogDoc() const { return m_log; }
    /// Plain text or message data to this device's log (and the All devices log), as the session's
    /// AppendLog does.
    void AppendLog(const QByteArray& text, bool isData) override;

    // --- sending (CommandTarget) ------------------------------------------------------------------
    /// Sends one message to this device: prefix (unit address) and CR as configured, logged as the
    /// session logs it ("Message not sent! …" when it cannot go). Nothing is sent when empty.
    void SendCommand(const QByteArray& message, bool appendCr, SecretRange secret = {}) override;
    /// Encodes a custom string and sends it without a CR; an encoding error goes to the log.
    void SendCustomString(const QString& customString);
    /// The protocol in use: the entry's, else the product's default for the kind.
    const ProtocolInfo* CurrentProtocol() const override { return m_protocol; }
    PcClockInfo& PcClock() override;
    Prompter& GetPrompter() override;
    LogSink& Log() override { return *this; }

    // --- the watch ---------------------------------------------------------------------------------
    /// Version queries the watch sent to this device, and the answers it counted (never logged).
    quint64 WatchQueries() const { return m_watchQueries; }
    quint64 WatchAnswers() const { return m_watchAnswers; }
    /// Whether its protocol has a version query (a custom or MIDI protocol has none: not watched).
    bool CanBeWatched() const;

signals:
    /// The state (or its reason) changed.
    void StateChanged(SiteDevice::State state);
    /// Bytes this device sent back (not the watch's answers), after the log has shown them.
    void Received(const QByteArray& bytes);
    /// A failure shown in this device's log ("Message not sent! …"), without its line end.
    void Failed(const QString& line);

private:
    friend class Site;
    friend class SiteWatch;

    /// The site's parts call these.
    /// Takes a new entry (Edit): product, protocol and connection values are made from it again.
    void Assign(const SiteDeviceEntry& entry, const ProductInfo& product);
    void SetState(State state, const QString& reason = {});
    void Report(const QByteArray& line);
    /// Bytes that came from this device (a datagram from its address and port, or a serial burst
    /// while it was the last sent to on its line).
    void Deliver(Channel& channel, QByteArrayView bytes, const QByteArray& from, bool vesknet);
    /// The serial line dropped what was queued for this device.
    void OnQueueDropped(Channel& channel);
    /// Sends a watch query, unlogged; false when it could not go.
    bool SendWatchQuery();
    /// The connection was lost: an open reply line is ended and the notice reported.
    void OnLost(const QString& notice);

    Site& m_site;
    SiteDeviceEntry m_entry;
    const ProductInfo* m_product;
    const ProtocolInfo* m_protocol = nullptr;
    DeviceConnection m_connection;
    State m_state = State::Closed;
    QString m_failureReason;
    LogDocument m_log;
    LogEntries m_entries;
    // The watch's bookkeeping (SiteWatch reads and writes it; one site timer serves every device).
    bool m_awaitingAnswer = false; ///< a query went out and nothing came back since
    bool m_swallowReply = false;   ///< the next bytes are the watch's answer: counted, not logged
    int m_missed = 0;              ///< queries in a row without an answer
    quint64 m_watchQueries = 0;
    quint64 m_watchAnswers = 0;
};
