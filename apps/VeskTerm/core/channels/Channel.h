#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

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

/// One way to a product: the serial port, the UDP socket or the USB device. Each is told where it
/// goes by its own setters; Send takes the bytes exactly as they go on the wire (NUL markers already
/// turned into 0x00). The session writes every log entry; a channel never logs.
class Channel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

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
