/*
 * Decides whether a USB device may be used and through which interface. Load turns the settings
 * into optional ids plus a flag that blocks everything, and SelectInterface checks a device's
 * description against them without opening it. An absent id is a wildcard, while the flag
 * overrides both ids.
 */
#include "channels/UsbDeviceFilter.h"

#include "settings/SettingsStore.h"

#include <algorithm>

namespace {

// Holds three outcomes: not set (valid, no id), set (valid, with an id) and unusable (not valid).
// Load needs the first and last kept apart.
struct IdSetting {
    bool valid = true;
    std::optional<quint16> id;
};

IdSetting ReadId(const SettingsStore& store, const QString& name) {
    if (!store.HasValue(name))
        return {};
    const SettingsStore::Dword value = store.ReadDword(name);
    // The range is checked before the cast, which would otherwise turn 0x10000 into id 0.
    if (value.status != SettingsStore::DwordStatus::Ok || value.value > 0xFFFF)
        return {false, std::nullopt};
    return {true, quint16(value.value)};
}

bool HasBulk(const UsbInterfaceInfo& interface, bool in) {
    return std::any_of(
        interface.endpoints.cbegin(), interface.endpoints.cend(),
        [in](const UsbEndpointInfo& e) { return e.type == UsbEndpointType::Bulk && e.IsIn() == in; });
}

} // namespace

quint16 UsbDeviceFilter::ProductsVendorId() {
    return VESKTERM_USB_VENDOR_ID;
}

UsbDeviceFilter::UsbDeviceFilter() : m_vendorId(ProductsVendorId()) {}

UsbDeviceFilter::UsbDeviceFilter(std::optional<quint16> vendorId, std::optional<quint16> productId)
    : m_vendorId(vendorId), m_productId(productId) {}

UsbDeviceFilter UsbDeviceFilter::AnyVendor() {
    return UsbDeviceFilter(std::nullopt, std::nullopt);
}

UsbDeviceFilter UsbDeviceFilter::Load(const SettingsStore& store) {
    const IdSetting vendor = ReadId(store, kVendorIdSetting);
    const IdSetting product = ReadId(store, kProductIdSetting);
    // Only an explicit 1 widens the search; anything else keeps the safe default.
    const SettingsStore::Dword anyVendor = store.ReadDword(kAnyVendorSetting);
    const bool anyVendorAllowed = anyVendor.status == SettingsStore::DwordStatus::Ok && anyVendor.value == 1;
    // A vendor id in the settings wins over the any-vendor switch. An unusable one also has no id
    // and falls through to the default here, so the flag set below is what makes the filter refuse
    // it.
    const std::optional<quint16> vendorId =
        vendor.id ? vendor.id
                  : (anyVendorAllowed ? std::nullopt : std::optional<quint16>(ProductsVendorId()));
    UsbDeviceFilter filter(vendorId, product.id);
    filter.m_acceptsNothing = !vendor.valid || !product.valid;
    return filter;
}

std::optional<UsbInterfaceInfo> UsbDeviceFilter::SelectInterface(const UsbDeviceInfo& device) const {
    if (m_acceptsNothing)
        return std::nullopt;
    // An id that is not set is not compared. With vendor 0x1234 and no product, each product of
    // that vendor passes this test.
    if ((m_vendorId && *m_vendorId != device.vendorId) || (m_productId && *m_productId != device.productId))
        return std::nullopt;
    for (const UsbInterfaceInfo& interface : device.interfaces) {
        // Both directions must be on the same interface: a bulk IN on one and a bulk OUT on the
        // next do not add up to a match.
        if (interface.interfaceClass == kVendorSpecificClass && HasBulk(interface, true) &&
            HasBulk(interface, false))
            return interface;
    }
    return std::nullopt;
}
