// The channel on the real libusb path, against devices emulated by umockdev.
#include "EmulatedUsbDevice.h"
#include "UsbGroups.h"

#include "channels/LibUsbBackend.h"
#include "channels/VeskUSB.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Runs CVeskUSB through libusb against emulated devices and checks both ends of the exchange. A
// test adds its devices to the fixture's testbed, sets their answers and only then creates the
// channel, either directly on a LibUsbBackend or from a settings store. What Write sends shows up
// in the device's Received, and the device's answer comes back through Read. Claims and Releases
// show whether a device was touched at all. Two parameterised suites cover devices that must be
// refused and the choice of vendor by settings.
constexpr int kReplyCapacity = 1024;
constexpr int kReplyAttempts = 20;

// The prefix proves that a reply was made from this very message: ?V gives R:?V, each with its
// carriage return.
QByteArray AnswerR(const QByteArray& message) {
    return EncodeGroups("R:" + message);
}

// Each test gets a new fixture and so an empty testbed, with device numbers starting at 1 again.
class LibUsbChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the channel is not opened
        // outside the emulation.
        ASSERT_TRUE(UsbTestbed::InMockEnvironment())
            << "run this test under umockdev-wrapper (ctest does), it emulates USB devices";
    }

    // Declared first, destroyed last: libusb lets go of the devices before they disappear.
    UsbTestbed testbed;
};

TEST_F(LibUsbChannelTest, ExchangeWithABulkDevice) {
    // The default description is a suitable device: the products' vendor id, class 0xFF, and bulk
    // endpoints 0x81 IN and 0x02 OUT.
    EmulatedUsbDevice& device = testbed.AddDevice({});
    device.SetAnswer(AnswerR);
    auto usb = std::make_unique<CVeskUSB>(std::make_unique<LibUsbBackend>());

    // Write opens the device by itself, as nothing called Open before. The length is given because
    // the message holds a zero byte, at which a plain string would end.
    ASSERT_TRUE(usb->Write(QByteArray("1PL\0\r", 5)));
    EXPECT_TRUE(usb->IsOpen());
    EXPECT_EQ(device.Claims(), 1);
    QByteArray reply;
    ASSERT_TRUE(usb->Read(reply, kReplyCapacity, kReplyAttempts));
    EXPECT_EQ(reply, QByteArray("R:1PL\0\r", 7));
    // Five bytes do not fill a 64-byte packet, so no zero-length packet follows the message.
    EXPECT_EQ(device.Received(), (QList<QByteArray>{QByteArray("1PL\0\r", 5)}));

    // A second exchange on the same open device, then a silent device.
    ASSERT_TRUE(usb->Write("?V\r"));
    ASSERT_TRUE(usb->Read(reply, kReplyCapacity, kReplyAttempts));
    EXPECT_EQ(reply, "R:?V\r");
    // The device answers once per message and that answer is already read. The failed Read must
    // also clear the earlier reply from the array. Three attempts are enough where nothing is
    // expected.
    EXPECT_FALSE(usb->Read(reply, kReplyCapacity, 3));
    EXPECT_TRUE(reply.isEmpty());

    usb->Close();
    EXPECT_FALSE(usb->IsOpen());
    EXPECT_EQ(device.Releases(), 1);
    // Closing a closed channel must be harmless.
    usb->Close();
}

TEST_F(LibUsbChannelTest, LongReplyAndPacketBoundaries) {
    EmulatedUsbDevice& device = testbed.AddDevice({});
    // The factor ten puts the two messages on either side of the 1024-byte capacity: 64 bytes
    // become 640, 110 become 1100.
    device.SetAnswer([](const QByteArray& message) { return EncodeGroups(message.repeated(10)); });
    auto usb = std::make_unique<CVeskUSB>(std::make_unique<LibUsbBackend>());

    // 64 bytes, a whole packet: a zero-length packet marks the end.
    const QByteArray packet(64, 'p');
    ASSERT_TRUE(usb->Write(packet));
    // The zero-length packet is recorded as an empty entry. The device does not answer it, so one
    // reply is waiting, not two.
    EXPECT_EQ(device.Received(), (QList<QByteArray>{packet, QByteArray()}));
    QByteArray reply;
    ASSERT_TRUE(usb->Read(reply, kReplyCapacity, kReplyAttempts)); // 640 bytes in 854 of groups
    EXPECT_EQ(reply, packet.repeated(10));

    // 110 bytes answered with 1100 in one transfer: more than the capacity, so every attempt fails.
    ASSERT_TRUE(usb->Write(QByteArray(110, 'q')));
    EXPECT_FALSE(usb->Read(reply, kReplyCapacity, kReplyAttempts));
}

TEST_F(LibUsbChannelTest, DrainDiscardsWhatTheDeviceQueuedBeforeTheExchange) {
    EmulatedUsbDevice& device = testbed.AddDevice({});
    // No IN URB exists yet, so both transfers stay in the device's queue until the channel opens.
    device.QueueInput(EncodeGroups("boot banner"));
    device.QueueInput(EncodeGroups("E07\r"));
    device.SetAnswer(AnswerR);
    auto usb = std::make_unique<CVeskUSB>(std::make_unique<LibUsbBackend>());

    ASSERT_TRUE(usb->Open());
    // Checked before Write, so it is Open that has to empty the queue.
    EXPECT_EQ(device.QueuedInput(), 0);
    ASSERT_TRUE(usb->Write("?V\r"));
    QByteArray reply;
    ASSERT_TRUE(usb->Read(reply, kReplyCapacity, kReplyAttempts));
    // A leftover transfer would be read here in place of the answer.
    EXPECT_EQ(reply, "R:?V\r");
}

TEST_F(LibUsbChannelTest, NoDeviceFailsOpenAndWrite) {
    auto usb = std::make_unique<CVeskUSB>(std::make_unique<LibUsbBackend>());
    EXPECT_FALSE(usb->Open());
    // Write tries to open the device again, so it has to fail on its own account and not only
    // after a failed Open.
    EXPECT_FALSE(usb->Write("?V\r"));
    EXPECT_FALSE(usb->IsOpen());
}

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct RefusedCase {
    const char* name;
    EmulatedUsbDescription description;
};

class LibUsbRefusedTest : public LibUsbChannelTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LibUsbRefusedTest, DeviceIsNotOpened) {
    EmulatedUsbDevice& device = testbed.AddDevice(GetParam().description);
    auto usb = std::make_unique<CVeskUSB>(std::make_unique<LibUsbBackend>());
    EXPECT_FALSE(usb->Open());
    EXPECT_FALSE(usb->IsOpen());
    // Write opens a closed channel, so this puts the refusal to the test a second time.
    EXPECT_FALSE(usb->Write("?V\r"));
    EXPECT_TRUE(device.Received().isEmpty());
    // The counts need only be equal: the backend may claim an interface to look at it, provided
    // that it releases it again.
    EXPECT_EQ(device.Claims(), device.Releases()); // nothing left claimed
}

// Replaces the endpoints and keeps the other defaults, so a refusal can only come from the
// endpoints.
EmulatedUsbDescription WithEndpoints(QList<EmulatedEndpoint> endpoints) {
    EmulatedUsbDescription description;
    description.endpoints = std::move(endpoints);
    return description;
}

EmulatedUsbDescription WithClass(quint8 interfaceClass) {
    EmulatedUsbDescription description;
    description.interfaceClass = interfaceClass;
    return description;
}

EmulatedUsbDescription WithKernelDriver() {
    EmulatedUsbDescription description;
    // With a name set, the device answers the driver query with it instead of ENODATA.
    description.kernelDriver = "ftdi_sio";
    return description;
}

// Each case spoils one property of an otherwise suitable device. The first keeps its bulk pair and
// adds isochronous endpoint 0x83; the second has bulk IN 0x81 and interrupt IN 0x82 but no OUT
// endpoint.
INSTANTIATE_TEST_SUITE_P(
    Devices, LibUsbRefusedTest,
    ::testing::Values(RefusedCase{"Isochronous",
                                  WithEndpoints({{0x81, 2, 64}, {0x02, 2, 64}, {0x83, 1, 192}})},
                      RefusedCase{"OnlyBulkIn", WithEndpoints({{0x81, 2, 64}, {0x82, 3, 8}})},
                      RefusedCase{"MassStorageClass", WithClass(0x08)},
                      RefusedCase{"KernelDriverServesIt", WithKernelDriver()}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(LibUsbChannelTest, SettingsChooseTheDeviceByIds) {
    // libusb lists the device added last first: the one asked for comes second.
    EmulatedUsbDescription wantedDescription;
    // The other device keeps the default product id 0x5678, so the product id is all that tells
    // the two apart.
    wantedDescription.productId = 0x0042;
    EmulatedUsbDevice& wanted = testbed.AddDevice(wantedDescription);
    EmulatedUsbDevice& other = testbed.AddDevice({});
    wanted.SetAnswer(AnswerR);
    other.SetAnswer(AnswerR);

    SettingsStore settings(FreshSettingsPath());
    // Only the product id is stored; the vendor is left to its default, which both devices match.
    settings.WriteDword(UsbDeviceFilter::kProductIdSetting, 0x0042);
    std::unique_ptr<CVeskUSB> usb = MakeSystemUsbChannel(settings);
    ASSERT_TRUE(usb->Write("?V\r"));
    EXPECT_TRUE(other.Received().isEmpty());
    EXPECT_EQ(wanted.Received(), (QList<QByteArray>{"?V\r"}));
}

TEST_F(LibUsbChannelTest, WithoutSettingsTheFirstSuitableDeviceIsUsed) {
    // libusb lists the device added last first, so the two to be passed over come before it.
    EmulatedUsbDevice& product = testbed.AddDevice({});
    EmulatedUsbDevice& storage = testbed.AddDevice(WithClass(0x08));
    EmulatedUsbDevice& held = testbed.AddDevice(WithKernelDriver());
    product.SetAnswer(AnswerR);

    // The store lasts only for this statement, so the settings have to be read while the channel
    // is being made.
    std::unique_ptr<CVeskUSB> usb = MakeSystemUsbChannel(SettingsStore(FreshSettingsPath()));
    ASSERT_TRUE(usb->Write("?V\r"));
    QByteArray reply;
    ASSERT_TRUE(usb->Read(reply, kReplyCapacity, kReplyAttempts));
    EXPECT_EQ(reply, "R:?V\r");
    EXPECT_TRUE(held.Received().isEmpty());
    EXPECT_TRUE(storage.Received().isEmpty());
    // Stricter than equal counts: a device held by a kernel driver must be passed over without any
    // claim.
    EXPECT_EQ(held.Claims(), 0);
}

// Another vendor's vendor-specific device with bulk endpoints, as a phone's debugging interface or a
// debug probe presents.
EmulatedUsbDescription OtherVendor() {
    EmulatedUsbDescription description;
    // Flips the lowest bit of each byte, so the id differs from the products' one whatever that
    // is. Class and endpoints stay suitable, which leaves the vendor as the only reason to refuse.
    description.vendorId = quint16(UsbDeviceFilter::ProductsVendorId() ^ 0x0101);
    return description;
}

struct VendorCase {
    const char* name;
    std::optional<quint32> anyVendor; // UsbAnyVendor, not stored when nothing
    std::optional<quint32> vendorId;  // UsbVendorId, not stored when nothing
    bool productsDeviceGetsIt;        // else the other vendor's device does
};

class LibUsbVendorTest : public LibUsbChannelTest, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(LibUsbVendorTest, OnlyTheChosenVendorsDeviceReceives) {
    const VendorCase& c = GetParam();
    // libusb lists the device added last first: the other vendor's device would be found first.
    EmulatedUsbDevice& product = testbed.AddDevice({});
    EmulatedUsbDevice& other = testbed.AddDevice(OtherVendor());
    product.SetAnswer(AnswerR);
    other.SetAnswer(AnswerR);

    SettingsStore settings(FreshSettingsPath());
    // A missing setting and a stored 0 are different cases, so nothing is written for an empty
    // optional.
    if (c.anyVendor)
        settings.WriteDword(UsbDeviceFilter::kAnyVendorSetting, *c.anyVendor);
    if (c.vendorId)
        settings.WriteDword(UsbDeviceFilter::kVendorIdSetting, *c.vendorId);
    std::unique_ptr<CVeskUSB> usb = MakeSystemUsbChannel(settings);
    ASSERT_TRUE(usb->Write("?V\r"));
    // Both devices could serve the channel, so the test checks that one got the message and also
    // that the other was left alone.
    EmulatedUsbDevice& chosen = c.productsDeviceGetsIt ? product : other;
    EmulatedUsbDevice& passedOver = c.productsDeviceGetsIt ? other : product;
    EXPECT_EQ(chosen.Received(), (QList<QByteArray>{"?V\r"}));
    EXPECT_TRUE(passedOver.Received().isEmpty());
    EXPECT_EQ(passedOver.Claims(), 0);
}

// Without settings, or with any vendor set to 0, the products' device is chosen although it is
// listed second. With 1 the first in the list wins, which is the other vendor's. A stored vendor
// id decides by itself, even against any vendor set to 1, as the last case shows.
INSTANTIATE_TEST_SUITE_P(Settings, LibUsbVendorTest,
                         ::testing::Values(VendorCase{"NoSettings", std::nullopt, std::nullopt, true},
                                           VendorCase{"AnyVendorOff", 0, std::nullopt, true},
                                           VendorCase{"AnyVendor", 1, std::nullopt, false},
                                           VendorCase{"OtherVendorById", std::nullopt,
                                                      UsbDeviceFilter::ProductsVendorId() ^ 0x0101u, false},
                                           VendorCase{"ProductsVendorByIdDespiteAnyVendor", 1,
                                                      UsbDeviceFilter::ProductsVendorId(), true}),
                         [](const ::testing::TestParamInfo<VendorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LibUsbChannelTest, WithoutSettingsAnotherVendorsDeviceAloneIsNotOpened) {
    EmulatedUsbDevice& other = testbed.AddDevice(OtherVendor());
    other.SetAnswer(AnswerR);
    std::unique_ptr<CVeskUSB> usb = MakeSystemUsbChannel(SettingsStore(FreshSettingsPath()));
    // Being the only device present is no reason to take it: with no products' device to fall back
    // on, Write fails and the other device is never claimed.
    EXPECT_FALSE(usb->Write("?V\r"));
    EXPECT_TRUE(other.Received().isEmpty());
    EXPECT_EQ(other.Claims(), 0);
}

} // namespace
