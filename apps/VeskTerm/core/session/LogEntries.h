#pragma once

#include "channels/Channel.h"
#include "session/LogText.h"

#include <QByteArray>
#include <QByteArrayView>

class LogDocument;
class PcClockInfo;
struct DeviceConnection;
struct LogSettings;

/// Where the entries of one log go: plain text (labels, notices, failure lines) shown as it is,
/// message data and received bytes rendered by the log mode. The direction says which way an entry's
/// piece went, for the screen's colours and marks; received bytes are always of a received entry.
class EntrySink {
public:
    virtual ~EntrySink() = default;
    virtual void AppendPlain(const QByteArray& text, LogDirection direction = LogDirection::Other) = 0;
    virtual void AppendData(const QByteArray& data, int mode,
                            LogDirection direction = LogDirection::Other) = 0;
    virtual void AppendReceived(QByteArrayView bytes, int mode) = 0;
};

/// An EntrySink that is one log document.
class DocumentSink : public EntrySink {
public:
    explicit DocumentSink(LogDocument& document) : m_document(document) {}
    void AppendPlain(const QByteArray& text, LogDirection direction = LogDirection::Other) override;
    void AppendData(const QByteArray& data, int mode, LogDirection direction = LogDirection::Other) override;
    void AppendReceived(QByteArrayView bytes, int mode) override;

private:
    LogDocument& m_document;
};

/// The rules by which one connection's sends, their replies and their failures become log entries
/// (headers, time stamps, "Sent (...)", "Received (...)", lines left open by serial bursts). The
/// session's log and every device of a site write by these rules; this holds the one state they need:
/// whether the next received bytes open a new entry.
class LogEntries {
public:
    /// The failure lines a send leaves to be reported (appended to the log and announced), in order,
    /// after the entry itself is written. Empty for a send that went out.
    struct Failures {
        bool failed = false; ///< the send did not go out: first is its failure line
        QByteArray first;
        QByteArray second; ///< why the channel did not open, when known
    };

    /// Writes the entry of one send as the channel's log form says; where is the connection the
    /// channel was aimed with. A send that did not go out writes no entry but returns its failures.
    Failures Send(EntrySink& sink, const Channel& channel, const DeviceConnection& where,
                  const SendResult& result, const QByteArray& shown, const LogSettings& log,
                  const PcClockInfo& clock);
    /// Writes received bytes: the header opens a new entry (from names the sender; vesknet marks a
    /// datagram that came in a VeskNet frame), and a line end closes it.
    void Received(EntrySink& sink, const ChannelReceivedForm& form, QByteArrayView bytes,
                  const QByteArray& from, bool vesknet, const LogSettings& log, const PcClockInfo& clock);
    /// Ends a received line left open, so that a notice stands on a line of its own; the next bytes
    /// open a new entry.
    void CloseOpenLine(EntrySink& sink);
    /// The time stamp an entry begins with, when the log shows them (with milliseconds when asked).
    static void TimeStamp(EntrySink& sink, const LogSettings& log, const PcClockInfo& clock,
                          LogDirection direction = LogDirection::Other);

    bool NewEntryPending() const { return m_newEntryPending; }

private:
    bool m_newEntryPending = true;
};
