#pragma once

#include "channels/UsbDeviceFilter.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

/// One endpoint of an emulated device's only interface.
struct EmulatedEndpoint {
    quint8 address = 0;
    quint8 attributes = 2; ///< transfer type in bits 0..1: 0 control, 1 isochronous, 2 bulk, 3 interrupt
    int maxPacketSize = 64;
};

struct EmulatedUsbDescription {
    quint16 vendorId = UsbDeviceFilter::ProductsVendorId();
    quint16 productId = 0x5678;
    quint8 interfaceClass = 0xFF;
    QList<EmulatedEndpoint> endpoints{{0x81, 2, 64}, {0x02, 2, 64}};
    QByteArray kernelDriver; ///< not empty: a kernel driver of this name serves the interface
};

/// A USB device behind the kernel's usbfs, emulated by umockdev: libusb finds it in the emulated
/// sysfs and udev and talks to it with real ioctls, which this class answers on umockdev's worker
/// thread. It keeps what the host wrote and answers each non-empty OUT transfer with one IN transfer.
class EmulatedUsbDevice {
public:
    using Answer = std::function<QByteArray(const QByteArray& message)>;

    ~EmulatedUsbDevice();

    /// What the device sends back for each message, as is (tests pack it in 4-byte groups).
    void SetAnswer(Answer answer);
    /// Queues one IN transfer, as a device does that has something to say before being asked.
    void QueueInput(const QByteArray& transfer);
    /// From now on OUT transfers stall (the host sees a failed write) and are not kept.
    void SetWritesStall(bool stall);
    int StalledWrites() const;
    /// Every OUT transfer in order; a zero-length packet is an empty entry.
    QList<QByteArray> Received() const;
    int QueuedInput() const;
    int Claims() const;
    int Releases() const;

    struct Impl;

private:
    friend class UsbTestbed;
    explicit EmulatedUsbDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

/// A umockdev testbed: an emulated /sys and /dev that libusb sees instead of the real ones. Works
/// only in a process started under umockdev-wrapper (the test executable is registered so). Create
/// it, and its devices, before the USB channel first opens.
class UsbTestbed {
public:
    UsbTestbed();
    ~UsbTestbed();
    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;

    /// Whether the process runs under umockdev's preload library.
    static bool InMockEnvironment();

    /// Adds a device on bus 1 with the next device number.
    EmulatedUsbDevice& AddDevice(const EmulatedUsbDescription& description);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
