#pragma once

#include "channels/Channel.h"
#include "channels/UsbBackend.h"
#include "channels/UsbDeviceFilter.h"

#include <QByteArray>

#include <memory>

class SettingsStore;

/// The USB channel: the products' vendor-specific interface with one bulk OUT endpoint for
/// message bytes and one bulk IN endpoint for replies. Replies come in 4-byte groups: a count of
/// valid bytes (0..3), then three data slots. Send opens, writes, reads the reply and closes it, so
/// the device is held only during one exchange; every call is synchronous with 5 ms transfer
/// time-outs.
class CVeskUSB : public Channel {
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 5;
    static constexpr int kReadTransferSize = 2048;
    static constexpr int kDrainCapacity = 128;
    static constexpr int kDrainAttempts = 5;
    static constexpr int kDrainQuietReads = 12;
    /// A device that never stops sending would otherwise keep the drain, and the window, busy for good.
    static constexpr int kDrainMaxReads = 100;
    /// A send's reply: at most this many bytes, in at most this many IN transfers.
    static constexpr int kReplyCapacity = 1024;
    static constexpr int kReplyReadAttempts = 20;

    explicit CVeskUSB(std::unique_ptr<UsbBackend> backend, UsbDeviceFilter filter = {},
                      QObject* parent = nullptr);
    ~CVeskUSB() override;

    ConnectionKind Kind() const override { return Usb; }
    /// The device is opened for each exchange: there is nothing to set up or hold.
    QString Engage(const DeviceConnection&) override { return {}; }
    void Disengage() override {}
    QStringList StatusLines(const DeviceConnection&) const override {
        return {QString(), QString(), QString()};
    }
    /// A reply read within the send: an entry of its own, headed whatever the details setting says.
    ChannelReceivedForm ReceivedForm() const override {
        return {.timeStamped = false, .headsEveryReply = true, .headerEnd = ":  "};
    }
    ChannelLogForm LogForm(const DeviceConnection& settings) const override;

    bool IsOpen() const override;
    /// Whether the device opens now; it is closed again unless it was open.
    bool IsAvailable() override;
    /// Closes first when open. Opens the device, claims its interface, takes the first bulk IN and
    /// the first two bulk OUT endpoints; a control or isochronous endpoint refuses the open. Then
    /// discards whatever the device had queued.
    bool Open() override;
    /// One exchange: opens, writes (once more after reopening when the first write fails), reads the
    /// reply into the result and closes. NotOpen when the device does not open, NotWritten when the
    /// second write fails too.
    SendResult Send(const QByteArray& wireBytes) override;
    /// Writes the bytes (NUL markers already turned into 0x00) to the first bulk OUT endpoint,
    /// opening first when closed. A write whose length is a multiple of the endpoint's packet size
    /// is followed by a zero-length packet so the device sees where it ends. Closes on failure.
    bool Write(const QByteArray& wireBytes);
    /// Up to attempts IN transfers until one carries data; out gets that transfer's data bytes. A
    /// transfer with more than capacity data bytes fails its attempt. False, out empty, when none did.
    bool Read(QByteArray& out, int capacity, int attempts);
    /// Releases and closes the device. Safe when closed.
    void Close() override;

private:
    void Drain();
    bool WriteTransfer(const QByteArray& bytes);

    std::unique_ptr<UsbBackend> m_backend;
    UsbDeviceFilter m_filter;
    bool m_open = false;
    quint8 m_inEndpoint = 0;
    quint8 m_outEndpoint1 = 0;
    quint8 m_outEndpoint2 = 0;      ///< found but not written to
    quint8 m_interruptEndpoint = 0; ///< found but not used
    int m_outMaxPacketSize = 0;
};

/// The program's USB channel on the system's USB library, looking for the device the settings name.
std::unique_ptr<CVeskUSB> MakeSystemUsbChannel(const SettingsStore& settings);
