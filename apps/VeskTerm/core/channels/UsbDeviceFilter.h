#pragma once

#include "channels/UsbBackend.h"

#include <QString>

#include <optional>

class SettingsStore;

/// Which USB device the channel talks to. The products present one vendor-specific interface
/// (class 0xFF) with a bulk IN and a bulk OUT endpoint; the first device with such an interface is
/// used. Only devices with the products' vendor id are considered, so that a phone's debugging
/// interface or a debug probe (also vendor-specific, bulk IN and OUT) never receives a message;
/// the settings may name another vendor id, a product id, or explicitly allow any vendor.
class UsbDeviceFilter {
public:
    static constexpr quint8 kVendorSpecificClass = 0xFF;
    /// Setting names. A missing vendor id means the products' own, a missing product id any
    /// product. Numbers may be written in hex with 0x.
    static inline const QString kVendorIdSetting = QStringLiteral("UsbVendorId");
    static inline const QString kProductIdSetting = QStringLiteral("UsbProductId");
    /// 1: without a vendor id setting, accept a device of any vendor.
    static inline const QString kAnyVendorSetting = QStringLiteral("UsbAnyVendor");

    /// The products' USB vendor id, a build setting shared with the driver launcher's udev rule.
    static quint16 ProductsVendorId();

    /// Accepts any product of the products' vendor.
    UsbDeviceFilter();
    /// Nothing for an id accepts any value of it.
    UsbDeviceFilter(std::optional<quint16> vendorId, std::optional<quint16> productId);
    /// Accepts any device with a suitable interface, whatever its ids.
    static UsbDeviceFilter AnyVendor();

    /// Reads the settings. An id that is present but is no 16-bit number gives a filter that
    /// accepts no device, so a mistyped id never sends to some other device.
    static UsbDeviceFilter Load(const SettingsStore& store);

    /// The interface to use on this device: the first vendor-specific interface whose alternate
    /// setting 0 has a bulk IN and a bulk OUT endpoint. Nothing when there is none or the device's
    /// ids are not the ones asked for.
    std::optional<UsbInterfaceInfo> SelectInterface(const UsbDeviceInfo& device) const;

    std::optional<quint16> VendorId() const { return m_vendorId; }
    std::optional<quint16> ProductId() const { return m_productId; }
    bool AcceptsNothing() const { return m_acceptsNothing; }

private:
    std::optional<quint16> m_vendorId;
    std::optional<quint16> m_productId;
    bool m_acceptsNothing = false;
};
