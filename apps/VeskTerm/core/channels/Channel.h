#pragma once

#include "catalogue/ProtocolInfo.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

struct DeviceConnection;

/// What one send came to, as the log reports it.
enum class SendStatus {
    Sent,       ///< written, or (serial) taken into the port's queue
    NotOpen,    ///< the channel could not be opened for the send
    NotWritten, ///< the channel refused or failed the write
};

struct SendResult {
    SendStatus status = SendStatus::NotWritten;
    QByteArray reply; ///< what a channel that reads within the exchange (USB) got back; else empty
};

/// How the log shows what a channel received. Fixed for the channel: asked for every piece received,
/// it costs nothing.
struct ChannelReceivedForm {
    bool timeStamped = true; ///< entries get the time stamp
    /// Received bytes run on in one entry until a line end comes; so a send first ends a line left
    /// open. Otherwise every received piece ends its own line.
    bool linesStayOpen = false;
    bool headsEveryReply = false; ///< each reply is an entry of its own, headed whatever the settings
    const char* headerEnd = ": "; ///< what follows "Received (sender)" and a VeskNet mark
};

/// How the log tells one channel's sends. The session writes every entry from this.
struct ChannelLogForm {
    ChannelReceivedForm received{};
    QByteArray where{};    ///< inside "Sent (...)", and "Received (...)" of a send's reply
    bool endsEntry = true; ///< after a send, the next received bytes open a new entry
    QByteArray notOpen{};
    QByteArray notWritten{};
};

/// One way to a product: the serial port, the UDP socket or the USB device. Each is told where it
/// goes by its own setters (or by Engage and Aim, from the connection settings); Send takes the bytes
/// exactly as they go on the wire (NUL markers already turned into 0x00). The session writes every
/// log entry; a channel never logs, it only says how its entries look (LogForm).
class Channel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // --- what the session asks the channel in use ----------------------------------------------
    virtual ConnectionKind Kind() const = 0;
    /// Becomes the channel in use, set up as the settings say. Returns a failure to show the person at
    /// once; empty when there is none, or when the failure waits for the next send to be reported.
    virtual QString Engage(const DeviceConnection& settings) = 0;
    /// Another channel is in use now: what this one holds open is let go.
    virtual void Disengage() { Close(); }
    /// The three status lines below the protocol line.
    virtual QStringList StatusLines(const DeviceConnection& settings) const = 0;
    /// Told where the next send goes; protocol is the product's for this kind, or null.
    virtual void Aim(const DeviceConnection& settings, const ProtocolInfo* protocol) {
        Q_UNUSED(settings);
        Q_UNUSED(protocol);
    }
    /// Whether a channel found closed at a send is engaged again first (a lost or refused port).
    virtual bool ReengagesBeforeSend() const { return false; }
    virtual ChannelReceivedForm ReceivedForm() const = 0;
    virtual ChannelLogForm LogForm(const DeviceConnection& settings) const = 0;
    /// Why the channel did not open, and what fixes it, as a line for the log; empty when not known.
    virtual QByteArray NotOpenReason(const DeviceConnection& settings) const {
        Q_UNUSED(settings);
        return {};
    }

    /// Whether the channel could be opened now (an open channel is available). May open and close it.
    virtual bool IsAvailable() = 0;
    /// Opens where the channel was told to go; an open channel is closed first.
    virtual bool Open() = 0;
    /// Safe when closed.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    /// Sends one message. Returns at once: a channel that cannot take the bytes now queues them and
    /// reports a later failure through SendFailed.
    virtual SendResult Send(const QByteArray& wireBytes) = 0;

signals:
    /// Bytes arrived outside a send's exchange.
    void BytesReceived(const QByteArray& bytes);
    /// The channel failed while open (device unplugged, peer gone); it has been closed.
    void Lost(const QString& reason);
    /// Bytes an earlier send queued could not be written in time; they were dropped and the channel
    /// closed, so the next send opens it again.
    void SendFailed();
};
