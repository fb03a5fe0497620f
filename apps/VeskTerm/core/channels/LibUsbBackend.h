#pragma once

#include "channels/UsbBackend.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

/// The USB layer on libusb-1.0 with synchronous transfers. The library is set up at the first
/// open, so a program that never uses USB never touches the USB devices.
class LibUsbBackend : public UsbBackend {
public:
    LibUsbBackend() = default;
    ~LibUsbBackend() override;
    LibUsbBackend(const LibUsbBackend&) = delete;
    LibUsbBackend& operator=(const LibUsbBackend&) = delete;

    /// Devices the filter accepts are tried in the library's order. A device that cannot be opened
    /// (no access) or whose interface a kernel driver serves is passed over: it is not one of ours
    /// to drive, and taking it from its driver would break whatever uses it.
    bool OpenDevice(const UsbDeviceFilter& filter) override;
    QList<UsbEndpointInfo> InterfaceEndpoints() const override;
    bool ClaimInterface() override;
    UsbTransferResult BulkWrite(quint8 endpoint, const QByteArray& data, int timeoutMs) override;
    UsbTransferResult BulkRead(quint8 endpoint, QByteArray& data, int maxLength, int timeoutMs) override;
    void CloseDevice() override;

private:
    bool EnsureContext();
    UsbTransferResult Transfer(quint8 endpoint, unsigned char* data, int length, int timeoutMs);

    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
    UsbInterfaceInfo m_interface;
    bool m_claimed = false;
};
