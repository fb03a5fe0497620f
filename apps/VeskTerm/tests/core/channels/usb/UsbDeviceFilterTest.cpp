/*
 * Checks how UsbDeviceFilter turns the settings file into vendor and product ids, and which
 * interface of a device it then picks. The load tests write raw INI values with QSettings first
 * and only then let SettingsStore read the same path, so that order matters. The select tests need
 * no hardware: each row pairs a filter with a device description built by hand and names the
 * interface number expected, or none. The two halves meet in the filter loaded from a mistyped id,
 * which must refuse a device that the default filter takes.
 */
#include "channels/UsbDeviceFilter.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The top bit of an endpoint address gives the direction: 0x81 is IN endpoint 1, 0x02 is OUT
// endpoint 2.
constexpr UsbEndpointInfo kIn{0x81, UsbEndpointType::Bulk, 64};
constexpr UsbEndpointInfo kOut{0x02, UsbEndpointType::Bulk, 64};
constexpr UsbEndpointInfo kInterruptIn{0x83, UsbEndpointType::Interrupt, 8};

// Taken from the filter itself, so the rows below hold whatever the number is.
const quint16 kProducts = UsbDeviceFilter::ProductsVendorId();

// Settings are given as text so that a row can store something that is no number. A null pointer
// leaves the key out, which differs from "": an absent vendor means the default, an empty one
// makes the filter accept nothing.
struct LoadCase {
    const char* name;
    const char* vendor; // nullptr: not stored
    const char* product;
    const char* anyVendor;
    // An id without a value means that any id matches.
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    // Checked apart from the ids because they cannot show it: "TooWide" reports the same ids as a
    // file with no USB keys.
    bool acceptsNothing;
};

class UsbDeviceFilterLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(UsbDeviceFilterLoadTest, ReadsTheSettings) {
    const LoadCase& c = GetParam();
    const QString path = FreshSettingsPath();
    {
        // The inner scope ends the QSettings object, which writes its values to the file before
        // SettingsStore opens it.
        QSettings raw(path, QSettings::IniFormat);
        if (c.vendor)
            raw.setValue("VeskTerm/UsbVendorId", c.vendor);
        if (c.product)
            raw.setValue("VeskTerm/UsbProductId", c.product);
        if (c.anyVendor)
            raw.setValue("VeskTerm/UsbAnyVendor", c.anyVendor);
        // Written in every case, so a row without USB keys still tests missing keys in an existing
        // file, not a missing file.
        raw.setValue("VeskTerm/Connection", 2);
    }
    const UsbDeviceFilter filter = UsbDeviceFilter::Load(SettingsStore(path));
    EXPECT_EQ(filter.VendorId(), c.vendorId);
    EXPECT_EQ(filter.ProductId(), c.productId);
    EXPECT_EQ(filter.AcceptsNothing(), c.acceptsNothing);
}

// Ids may be decimal or hex: "4660" is 0x1234. 65535 is the widest that fits; 65536 must not wrap
// to 0 but makes the filter accept nothing. Product "0" is a real id, not "any". A bad any-vendor
// value is milder than a bad id: everything but "1" here just leaves the default vendor in force.
INSTANTIATE_TEST_SUITE_P(
    Settings, UsbDeviceFilterLoadTest,
    ::testing::Values(
        LoadCase{"AbsentMeansTheProductsVendor", nullptr, nullptr, nullptr, kProducts, std::nullopt, false},
        LoadCase{"Decimal", "4660", "22136", nullptr, 0x1234, 0x5678, false},
        LoadCase{"Hex", "0x1fc9", "0x00A1", nullptr, 0x1FC9, 0x00A1, false},
        LoadCase{"VendorOnly", "0x1fc9", nullptr, nullptr, 0x1FC9, std::nullopt, false},
        LoadCase{"ProductOnlyKeepsTheProductsVendor", nullptr, "7", nullptr, kProducts, 7, false},
        LoadCase{"Widest", "65535", "0", nullptr, 0xFFFF, 0, false},
        LoadCase{"TooWide", "65536", nullptr, nullptr, kProducts, std::nullopt, true},
        LoadCase{"NotANumber", nullptr, "abc", nullptr, kProducts, std::nullopt, true},
        LoadCase{"Empty", "", nullptr, nullptr, kProducts, std::nullopt, true},
        LoadCase{"AnyVendor", nullptr, nullptr, "1", std::nullopt, std::nullopt, false},
        LoadCase{"AnyVendorWithAProduct", nullptr, "0x0042", "1", std::nullopt, 0x0042, false},
        LoadCase{"AVendorIdWinsOverAnyVendor", "0x1fc9", nullptr, "1", 0x1FC9, std::nullopt, false},
        LoadCase{"AnyVendorOff", nullptr, nullptr, "0", kProducts, std::nullopt, false},
        LoadCase{"AnyVendorOtherNumberIsNotOn", nullptr, nullptr, "2", kProducts, std::nullopt, false},
        LoadCase{"AnyVendorMistypedIsNotOn", nullptr, nullptr, "yes", kProducts, std::nullopt, false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(UsbDeviceFilterLoad, MissingSettingsFileAcceptsOnlyTheProductsVendor) {
    const UsbDeviceFilter filter = UsbDeviceFilter::Load(SettingsStore(FreshSettingsPath()));
    EXPECT_FALSE(filter.AcceptsNothing());
    EXPECT_EQ(filter.VendorId(), kProducts);
    // Tests that there is no product id at all; an id of 0 would fail here.
    EXPECT_FALSE(filter.ProductId());
}

struct SelectCase {
    const char* name;
    UsbDeviceFilter filter;
    UsbDeviceInfo device;
    // The interface's own number, not its place in the list: "IdsMatch" expects 3 from the first
    // entry. No value means the device is refused.
    std::optional<int> interfaceNumber;
};

class UsbDeviceFilterSelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(UsbDeviceFilterSelectTest, PicksTheFirstVendorSpecificBulkInterface) {
    const SelectCase& c = GetParam();
    const std::optional<UsbInterfaceInfo> chosen = c.filter.SelectInterface(c.device);
    // Fatal on a mismatch, so the expected number is dereferenced below only when there is one.
    ASSERT_EQ(chosen.has_value(), c.interfaceNumber.has_value());
    if (chosen) {
        EXPECT_EQ(chosen->number, *c.interfaceNumber);
    }
}

// Called while the parameter table is built, not inside a test body.
UsbDeviceFilter Nothing() {
    // A filter as loaded from a mistyped setting.
    const QString path = FreshSettingsPath();
    // The temporary QSettings is destroyed at the end of this statement, which puts the value in
    // the file before Load reads it.
    QSettings(path, QSettings::IniFormat).setValue("VeskTerm/UsbVendorId", "x");
    return UsbDeviceFilter::Load(SettingsStore(path));
}

// An empty filter stands for the default one. XOR with 0x0101 flips two bits, so that vendor id
// differs from the product's whatever its value. "SecondInterface" skips interface 0, which has
// both bulk endpoints but the wrong class. "AcceptsNothing" uses the device of "Plain", so the
// refusal can only come from the filter.
INSTANTIATE_TEST_SUITE_P(
    Devices, UsbDeviceFilterSelectTest,
    ::testing::Values(
        SelectCase{"Plain", {}, {kProducts, 2, {{0, 0xFF, {kIn, kOut}}}}, 0},
        SelectCase{"SecondInterface",
                   {},
                   {kProducts, 2, {{0, 0x08, {kIn, kOut}}, {1, 0xFF, {kOut, kInterruptIn, kIn}}}},
                   1},
        SelectCase{"NotVendorSpecific", {}, {kProducts, 2, {{0, 0x0A, {kIn, kOut}}}}, std::nullopt},
        SelectCase{"OnlyIn", {}, {kProducts, 2, {{0, 0xFF, {kIn, kInterruptIn}}}}, std::nullopt},
        SelectCase{"OnlyOut", {}, {kProducts, 2, {{0, 0xFF, {kOut}}}}, std::nullopt},
        SelectCase{"InterruptIsNotBulk",
                   {},
                   {kProducts, 2, {{0, 0xFF, {kOut, {0x81, UsbEndpointType::Interrupt, 64}}}}},
                   std::nullopt},
        SelectCase{"NoInterfaces", {}, {kProducts, 2, {}}, std::nullopt},
        SelectCase{"OtherVendorIsNotUsedByDefault",
                   {},
                   {quint16(kProducts ^ 0x0101), 2, {{0, 0xFF, {kIn, kOut}}}},
                   std::nullopt},
        SelectCase{"OtherVendorWhenAnyVendorIsAllowed",
                   UsbDeviceFilter::AnyVendor(),
                   {quint16(kProducts ^ 0x0101), 2, {{0, 0xFF, {kIn, kOut}}}},
                   0},
        SelectCase{"IdsMatch", {0x1234, 0x5678}, {0x1234, 0x5678, {{3, 0xFF, {kIn, kOut}}}}, 3},
        SelectCase{"VendorDiffers",
                   {0x1234, std::nullopt},
                   {0x1235, 0x5678, {{0, 0xFF, {kIn, kOut}}}},
                   std::nullopt},
        SelectCase{"ProductDiffers",
                   {std::nullopt, 0x5678},
                   {0x1234, 0x5679, {{0, 0xFF, {kIn, kOut}}}},
                   std::nullopt},
        SelectCase{"AcceptsNothing", Nothing(), {kProducts, 2, {{0, 0xFF, {kIn, kOut}}}}, std::nullopt}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

} // namespace
