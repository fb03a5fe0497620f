#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class UsbDeviceFilter;

/// The transfer type of an endpoint, as its descriptor gives it.
enum class UsbEndpointType { Control, Isochronous, Bulk, Interrupt };

/// One endpoint of an interface's alternate setting 0.
struct UsbEndpointInfo {
    quint8 address = 0; ///< bit 7 set: device to host (IN)
    UsbEndpointType type = UsbEndpointType::Bulk;
    int maxPacketSize = 0;

    bool IsIn() const { return (address & 0x80) != 0; }
    bool operator==(const UsbEndpointInfo&) const = default;
};

/// One interface of a device's active configuration.
struct UsbInterfaceInfo {
    int number = 0;
    quint8 interfaceClass = 0;
    QList<UsbEndpointInfo> endpoints; ///< of alternate setting 0, in descriptor order
};

/// What is known of a present device before opening it.
struct UsbDeviceInfo {
    quint16 vendorId = 0;
    quint16 productId = 0;
    QList<UsbInterfaceInfo> interfaces;
};

enum class UsbTransferStatus {
    Ok,
    Timeout, ///< the time-out ran out; bytes moved before it are counted
    Failed,  ///< stall, device gone, not open, ...
};

struct UsbTransferResult {
    UsbTransferStatus status = UsbTransferStatus::Failed;
    int transferred = 0;
};

/// The thin layer under the USB channel that talks to the USB library: find and open a device,
/// list the chosen interface's endpoints, claim it, move bulk transfers, release and close. The
/// channel's protocol logic sits above it, so tests can put a scripted device in its place.
class UsbBackend {
public:
    virtual ~UsbBackend() = default;

    /// Closes what is open, then opens the first present device the filter accepts and selects the
    /// interface the filter chose. False when no such device can be opened.
    virtual bool OpenDevice(const UsbDeviceFilter& filter) = 0;
    /// The selected interface's endpoints (alternate setting 0) in descriptor order; empty when closed.
    virtual QList<UsbEndpointInfo> InterfaceEndpoints() const = 0;
    virtual bool ClaimInterface() = 0;
    /// One bulk OUT transfer of all of data (an empty data is a zero-length packet).
    virtual UsbTransferResult BulkWrite(quint8 endpoint, const QByteArray& data, int timeoutMs) = 0;
    /// One bulk IN transfer of at most maxLength bytes; data holds exactly the bytes received.
    virtual UsbTransferResult BulkRead(quint8 endpoint, QByteArray& data, int maxLength, int timeoutMs) = 0;
    /// Releases the interface when claimed and closes the device. Safe when nothing is open.
    virtual void CloseDevice() = 0;
};
