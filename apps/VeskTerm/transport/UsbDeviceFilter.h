#pragma once

#include "transport/UsbBackend.h"

#include <QString>

#include <optional>

class SettingsStore;

/// Which USB device the channel talks to. The products present one vendor-specific interface
/// (class 0xFF) with a bulk IN and a bulk OUT endpoint; the first device with such an interface is
/// used, narrowed to a vendor id and product id when the settings name them.
class UsbDeviceFilter {
public:
    static constexpr quint8 kVendorSpecificClass = 0xFF;
    /// Setting names; a missing value accepts any id. Numbers may be written in hex with 0x.
    static inline const QString kVendorIdSetting = QStringLiteral("UsbVendorId");
    static inline const QString kProductIdSetting = QStringLiteral("UsbProductId");

    /// Accepts any device with a suitable interface.
    UsbDeviceFilter() = default;
    UsbDeviceFilter(std::optional<quint16> vendorId, std::optional<quint16> productId);

    /// Reads the two settings. A value that is present but is no 16-bit number gives a filter that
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
