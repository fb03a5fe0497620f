#include "channels/LibUsbBackend.h"

#include "channels/UsbDeviceFilter.h"

#include <libusb.h>

#include <optional>

namespace {

UsbEndpointType TypeOf(quint8 attributes) {
    switch (attributes & LIBUSB_TRANSFER_TYPE_MASK) {
    case LIBUSB_ENDPOINT_TRANSFER_TYPE_CONTROL: return UsbEndpointType::Control;
    case LIBUSB_ENDPOINT_TRANSFER_TYPE_ISOCHRONOUS: return UsbEndpointType::Isochronous;
    case LIBUSB_ENDPOINT_TRANSFER_TYPE_BULK: return UsbEndpointType::Bulk;
    default: return UsbEndpointType::Interrupt;
    }
}

UsbInterfaceInfo DescribeInterface(const libusb_interface& interface) {
    UsbInterfaceInfo info;
    // Only alternate setting 0 is described, the one in force until another is selected; without
    // it the info keeps its default values.
    for (int a = 0; a < interface.num_altsetting; ++a) {
        const libusb_interface_descriptor& setting = interface.altsetting[a];
        if (setting.bAlternateSetting != 0)
            continue;
        info.number = setting.bInterfaceNumber;
        info.interfaceClass = setting.bInterfaceClass;
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            // Bits 0..10 are the packet size; 11 and 12 count extra transactions per micro-frame.
            info.endpoints.append(
                {endpoint.bEndpointAddress, TypeOf(endpoint.bmAttributes), endpoint.wMaxPacketSize & 0x7FF});
        }
        break;
    }
    return info;
}

std::optional<UsbDeviceInfo> DescribeDevice(libusb_device* device) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
        return std::nullopt;
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS)
        return std::nullopt; // not configured: nothing to talk to
    UsbDeviceInfo info{descriptor.idVendor, descriptor.idProduct, {}};
    for (int i = 0; i < config->bNumInterfaces; ++i)
        info.interfaces.append(DescribeInterface(config->interface[i]));
    // The info holds copies of the descriptor values, so the configuration can be freed before
    // returning.
    libusb_free_config_descriptor(config);
    return info;
}

} // namespace

// The device handle belongs to the context, so it must be closed before libusb_exit.
LibUsbBackend::~LibUsbBackend() {
    CloseDevice();
    if (m_context)
        libusb_exit(m_context);
}

// A failed set-up leaves the context null, so the next open tries again.
bool LibUsbBackend::EnsureContext() {
    if (!m_context && libusb_init(&m_context) != LIBUSB_SUCCESS)
        m_context = nullptr;
    return m_context != nullptr;
}

bool LibUsbBackend::OpenDevice(const UsbDeviceFilter& filter) {
    CloseDevice();
    if (!EnsureContext())
        return false;
    libusb_device** devices = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &devices);
    if (count < 0)
        return false;
    // Setting m_handle ends the loop, so the first device to pass every check wins.
    for (ssize_t i = 0; i < count && !m_handle; ++i) {
        const std::optional<UsbDeviceInfo> info = DescribeDevice(devices[i]);
        if (!info)
            continue;
        const std::optional<UsbInterfaceInfo> interface = filter.SelectInterface(*info);
        if (!interface)
            continue;
        libusb_device_handle* handle = nullptr;
        if (libusb_open(devices[i], &handle) != LIBUSB_SUCCESS)
            continue;
        // Only 1 means a driver is attached; a negative result, as on platforms that cannot tell,
        // does not rule the device out.
        if (libusb_kernel_driver_active(handle, interface->number) == 1) {
            libusb_close(handle);
            continue;
        }
        m_handle = handle;
        m_interface = *interface;
    }
    // The 1 drops the list's reference to each device; an opened one stays alive through the
    // reference its handle holds.
    libusb_free_device_list(devices, 1);
    return m_handle != nullptr;
}

QList<UsbEndpointInfo> LibUsbBackend::InterfaceEndpoints() const {
    return m_handle ? m_interface.endpoints : QList<UsbEndpointInfo>{};
}

bool LibUsbBackend::ClaimInterface() {
    if (!m_handle)
        return false;
    m_claimed = libusb_claim_interface(m_handle, m_interface.number) == LIBUSB_SUCCESS;
    return m_claimed;
}

UsbTransferResult LibUsbBackend::Transfer(quint8 endpoint, unsigned char* data, int length, int timeoutMs) {
    if (!m_handle)
        return {};
    int transferred = 0;
    const int rc = libusb_bulk_transfer(m_handle, endpoint, data, length, &transferred,
                                        static_cast<unsigned int>(timeoutMs));
    if (rc == LIBUSB_SUCCESS)
        return {UsbTransferStatus::Ok, transferred};
    // A time-out can come after part of the data has moved, so the count is kept here, unlike on
    // other failures.
    if (rc == LIBUSB_ERROR_TIMEOUT)
        return {UsbTransferStatus::Timeout, transferred};
    return {UsbTransferStatus::Failed, 0};
}

UsbTransferResult LibUsbBackend::BulkWrite(quint8 endpoint, const QByteArray& data, int timeoutMs) {
    QByteArray buffer = data; // the library wants a writable buffer
    return Transfer(endpoint, reinterpret_cast<unsigned char*>(buffer.data()), int(buffer.size()), timeoutMs);
}

UsbTransferResult LibUsbBackend::BulkRead(quint8 endpoint, QByteArray& data, int maxLength, int timeoutMs) {
    data.resize(maxLength);
    const UsbTransferResult result =
        Transfer(endpoint, reinterpret_cast<unsigned char*>(data.data()), maxLength, timeoutMs);
    // Trims the buffer to what arrived: with maxLength 64 and 10 bytes received, data ends up 10
    // long.
    data.resize(result.transferred);
    return result;
}

void LibUsbBackend::CloseDevice() {
    if (!m_handle)
        return;
    // The release needs the open handle and the interface number, so it comes before the close and
    // the resets.
    if (m_claimed)
        libusb_release_interface(m_handle, m_interface.number);
    libusb_close(m_handle);
    m_handle = nullptr;
    m_claimed = false;
    m_interface = {};
}
