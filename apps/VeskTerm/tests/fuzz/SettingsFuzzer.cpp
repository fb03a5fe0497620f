// libFuzzer entry for the settings loader: any settings file must load without a fault, into values
// within their ranges.
#include "channels/UsbDeviceFilter.h"
#include "settings/SettingsStore.h"
#include "settings/TerminalSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Load and HighFor both get this count, so the loader and the range check work to the same upper
// limits.
constexpr int kProductCount = 35;

// The folder and path are made on the first call and kept until exit, so each input overwrites the
// same file.
QString SettingsPath() {
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("VeskTerm.conf"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // The inner scope closes the file, which flushes the bytes before the store opens that
        // path; Truncate drops the tail of a longer earlier input.
        QFile file(SettingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const SettingsStore store(SettingsPath());
    TerminalSettings settings;
    if (settings.Load(store, kProductCount)) {
        // Whatever the file holds, every kept number ends inside its range.
        for (const TerminalSettings::Kept& kept : TerminalSettings::KeptValues()) {
            // get_if gives null when the member is not an int, and such values have no range to
            // check.
            const auto number = std::get_if<int TerminalSettings::*>(&kept.member);
            if (!number)
                continue;
            if (settings.*(*number) < kept.low || settings.*(*number) > kept.HighFor(kProductCount))
                std::abort();
        }
    }
    for (const QString& name : {QStringLiteral("ProductIPAddress"), QStringLiteral("CustomString")}) {
        if (const std::optional<QString> text = store.ReadString(name);
            text && !SettingsStore::FitsString(*text))
            std::abort();
    }
    // The lists are thrown away: reading them only has to end without a fault.
    store.ReadNumberedList(QStringLiteral("CustStringName"));
    store.ReadNumberedList(QStringLiteral("CustString"));
    const UsbDeviceFilter filter = UsbDeviceFilter::Load(store);
    // A mistyped id matches no device, not even a perfect one.
    const UsbDeviceInfo device{filter.VendorId().value_or(UsbDeviceFilter::ProductsVendorId()),
                               filter.ProductId().value_or(1),
                               {{0,
                                 UsbDeviceFilter::kVendorSpecificClass,
                                 {{0x81, UsbEndpointType::Bulk, 64}, {0x02, UsbEndpointType::Bulk, 64}}}}};
    // Exactly one of the two must hold: an interface chosen by a filter that accepts nothing (true
    // == true) aborts, and so does none chosen by a usable filter (false == false).
    if (filter.SelectInterface(device).has_value() == filter.AcceptsNothing())
        std::abort();
    return 0;
}
