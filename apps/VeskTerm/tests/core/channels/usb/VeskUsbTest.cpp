// The channel's protocol logic against a scripted device.
#include "ScriptedUsbBackend.h"
#include "UsbGroups.h"

#include "channels/VeskUSB.h"

#include <gtest/gtest.h>

namespace {

// The default addresses match those of the scripted device, so a test spells out an endpoint only
// where it matters.
UsbEndpointInfo BulkIn(quint8 address = 0x81) {
    return {address, UsbEndpointType::Bulk, 64};
}
// The packet size decides whether a write is followed by a zero-length packet, so it can be set
// here.
UsbEndpointInfo BulkOut(quint8 address = 0x02, int packet = 64) {
    return {address, UsbEndpointType::Bulk, packet};
}

// The test and the backend inside the channel share one device record, so a test can script it and
// read it back at any time. As scripted by default the device opens with the default filter; a
// change to its description must come before Open, which picks the endpoints. The record is
// declared first because the channel's initializer copies the pointer.
class VeskUsbTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedUsbDevice> device = std::make_shared<ScriptedUsbDevice>();
    CVeskUSB usb{std::make_unique<ScriptedUsbBackend>(device)};

    // Opens and forgets what the drain did, so a test sees only its own exchange.
    void OpenQuiet() {
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(usb.Open());
        // Only these three records are reset. The endpoint list and the open count still include
        // what Open did, and a test that checks them has to allow for it.
        device->readCalls = 0;
        device->timeouts.clear();
        device->readSizes.clear();
    }
};

// The capacity is the most decoded bytes the caller takes, attempts the most transfers Read may
// ask for. Read stops at the first attempt that yields data, so readsUsed can be lower than
// attempts.
struct DecodeCase {
    const char* name;
    QList<QByteArray> transfers; // hex, one per read attempt
    int capacity;
    int attempts;
    bool ok;
    QByteArray data;
    int readsUsed;
};

class VeskUsbReadTest : public VeskUsbTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(VeskUsbReadTest, DecodesGroupsAttemptByAttempt) {
    const DecodeCase& c = GetParam();
    OpenQuiet();
    for (const QByteArray& hex : c.transfers)
        device->inQueue.append(QByteArray::fromHex(hex));
    // Old content proves that Read replaces the buffer: the failing rows expect it empty, not
    // "stale".
    QByteArray out = "stale";
    EXPECT_EQ(usb.Read(out, c.capacity, c.attempts), c.ok);
    EXPECT_EQ(out, c.data);
    EXPECT_EQ(device->readCalls, c.readsUsed);
}

// A group is a count and three data slots: 02 41 42 00, 01 43 00 00 gives "AB" and "C". A zero
// count in the first group voids the whole transfer, whatever follows; further in, it skips just
// that group. A count above three still takes three slots, so 09 41 42 43 gives "ABC" and the next
// group starts in step. In a transfer cut short, the bytes present count: 03 44 gives "D". Too
// much data for the capacity costs one attempt, and the next can still succeed.
INSTANTIATE_TEST_SUITE_P(
    Transfers, VeskUsbReadTest,
    ::testing::Values(
        DecodeCase{"ThreeBytesInTwoGroups", {"0241420001430000"}, 1024, 20, true, "ABC", 1},
        DecodeCase{"FirstCountZeroIsNothing", {"0041424301444546"}, 1024, 1, false, "", 1},
        DecodeCase{"FirstCountZeroThenNextAttempt", {"0041424301444546", "01440000"}, 1024, 3, true, "D", 2},
        DecodeCase{"ZeroGroupInsideIsSkipped", {"014100000000000001420000"}, 1024, 1, true, "AB", 1},
        DecodeCase{"OverCapacityFailsThatAttemptOnly", {"03414243", "02444500"}, 2, 3, true, "DE", 2},
        DecodeCase{"ExactlyCapacityIsFine", {"03414243"}, 3, 1, true, "ABC", 1},
        DecodeCase{"OverCapacityEveryAttempt", {"03414243", "03414243"}, 2, 2, false, "", 2},
        DecodeCase{"SilentDeviceUsesEveryAttempt", {}, 1024, 20, false, "", 20},
        DecodeCase{"CountAboveThreeTakesThreeSlots", {"0941424301440000"}, 1024, 1, true, "ABCD", 1},
        DecodeCase{"GroupCutShortByTransferEnd", {"034142430344"}, 1024, 1, true, "ABCD", 1},
        DecodeCase{
            "BinaryBytesPassUnchanged", {"03000dff"}, 1024, 1, true, QByteArray::fromHex("000dff"), 1}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// The first bulk IN endpoint in the list is used, here 0x83. The 2048 asked for does not follow
// the caller's 1024: that many bytes need 342 groups, or 1368 bytes on the wire, so they fit.
TEST_F(VeskUsbTest, ReadsUseTheInEndpointWholeTransfersAndFiveMillisecondTimeouts) {
    device->info.interfaces[0].endpoints = {BulkOut(0x01), BulkIn(0x83), BulkIn(0x84)};
    OpenQuiet();
    QByteArray out;
    usb.Read(out, 1024, 3);
    // The list also holds the reads made while opening, so only the last three belong to this
    // Read.
    EXPECT_EQ(device->readEndpoints.mid(device->readEndpoints.size() - 3), (QList<quint8>{0x83, 0x83, 0x83}));
    EXPECT_EQ(device->readSizes, (QList<int>{2048, 2048, 2048}));
    EXPECT_EQ(device->timeouts, (QList<int>{5, 5, 5}));
}

// The scripted backend uses up the queued "A" with the failed status and hands over no bytes. The
// statuses have then run out, so the second attempt is Ok and brings "B".
TEST_F(VeskUsbTest, FailedTransferCountsAsAnEmptyAttempt) {
    OpenQuiet();
    device->inQueue = {QByteArray::fromHex("01410000"), QByteArray::fromHex("01420000")};
    device->inStatus = {UsbTransferStatus::Failed};
    QByteArray out;
    EXPECT_TRUE(usb.Read(out, 1024, 2));
    EXPECT_EQ(out, "B");
}

// A timeout may still deliver bytes that arrived before it. Read has to look at the data and not
// at the status alone, or "A" would be lost.
TEST_F(VeskUsbTest, DataBeforeATimeOutIsKept) {
    OpenQuiet();
    device->inQueue = {QByteArray::fromHex("01410000")};
    device->inStatus = {UsbTransferStatus::Timeout};
    QByteArray out;
    EXPECT_TRUE(usb.Read(out, 1024, 1));
    EXPECT_EQ(out, "A");
}

// Unlike Write, Read does not open the device. It empties the buffer and fails without touching
// the backend.
TEST_F(VeskUsbTest, ReadWhenClosedFails) {
    QByteArray out = "x";
    EXPECT_FALSE(usb.Read(out, 1024, 20));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(device->readCalls, 0);
}

TEST_F(VeskUsbTest, NoDeviceFailsOpen) {
    device->present = false;
    EXPECT_FALSE(usb.Open());
    EXPECT_FALSE(usb.IsOpen());
}

// All three channels share one scripted device, whose product id is 0x5678, so the filter alone
// makes the difference between the two results.
TEST_F(VeskUsbTest, FilterDecidesWhichDeviceOpens) {
    CVeskUSB other{std::make_unique<ScriptedUsbBackend>(device),
                   UsbDeviceFilter(device->info.vendorId, 0x9999)};
    EXPECT_FALSE(other.Open());
    CVeskUSB same{std::make_unique<ScriptedUsbBackend>(device),
                  UsbDeviceFilter(device->info.vendorId, 0x5678)};
    EXPECT_TRUE(same.Open());
}

// The claim comes after the device has been opened, so when it fails Open has to close the device
// again or it would stay held.
TEST_F(VeskUsbTest, ClaimFailureFailsOpenAndCloses) {
    device->claimFails = true;
    EXPECT_FALSE(usb.Open());
    EXPECT_FALSE(usb.IsOpen());
    EXPECT_FALSE(device->open);
}

// For a device that is refused, writtenTo is 0 and never looked at.
struct EndpointCase {
    const char* name;
    QList<UsbEndpointInfo> endpoints;
    bool opens;
    quint8 writtenTo; // where a write goes when it opens
};

class VeskUsbEndpointTest : public VeskUsbTest, public ::testing::WithParamInterface<EndpointCase> {};

TEST_P(VeskUsbEndpointTest, OpenTakesItsEndpointsOrRefuses) {
    const EndpointCase& c = GetParam();
    device->info.interfaces[0].endpoints = c.endpoints;
    EXPECT_EQ(usb.Open(), c.opens);
    EXPECT_EQ(usb.IsOpen(), c.opens);
    EXPECT_EQ(device->open, c.opens); // a refused device is left closed
    if (!c.opens)
        return;
    // Three bytes do not fill a 64-byte packet, so no zero-length packet follows and exactly one
    // write is recorded.
    ASSERT_TRUE(usb.Write("?V\r"));
    ASSERT_EQ(device->writes.size(), 1);
    EXPECT_EQ(device->writes[0].endpoint, c.writtenTo);
}

// With two OUT endpoints or more, the first in list order gets the data. An extra interrupt
// endpoint is tolerated, but one isochronous or control endpoint makes Open refuse the interface
// even though a usable bulk pair is there.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, VeskUsbEndpointTest,
    ::testing::Values(
        EndpointCase{"BulkPair", {BulkIn(), BulkOut()}, true, 0x02},
        EndpointCase{"FirstOfTwoOuts", {BulkOut(0x03), BulkIn(), BulkOut(0x04), BulkOut(0x05)}, true, 0x03},
        EndpointCase{
            "InterruptIsKept", {{0x83, UsbEndpointType::Interrupt, 8}, BulkIn(), BulkOut()}, true, 0x02},
        EndpointCase{
            "Isochronous", {BulkIn(), BulkOut(), {0x83, UsbEndpointType::Isochronous, 192}}, false, 0},
        EndpointCase{"Control", {{0x00, UsbEndpointType::Control, 64}, BulkIn(), BulkOut()}, false, 0}),
    [](const ::testing::TestParamInfo<EndpointCase>& info) { return std::string(info.param.name); });

// The scripted backend counts a close only while the device is open, so the count is 1 however
// many times the second Open closes it.
TEST_F(VeskUsbTest, OpenWhenOpenClosesFirst) {
    ASSERT_TRUE(usb.Open());
    ASSERT_TRUE(usb.Open());
    EXPECT_EQ(device->openCalls, 2);
    EXPECT_EQ(device->closeCalls, 1);
    EXPECT_TRUE(usb.IsOpen());
}

// Each queued item is one transfer: 300 bytes pack into 100 groups, 400 bytes, well within one
// read of 2048. The answer can be set before opening because the drain only reads, and the
// scripted device answers writes. The exchange at the end shows that none of the old data reaches
// the first real reply.
TEST_F(VeskUsbTest, DrainDiscardsQueuedDataThenWaitsForTwelveQuietReads) {
    device->inQueue = {EncodeGroups("old reply"), EncodeGroups(QByteArray(300, 'x')), EncodeGroups("R\r")};
    device->answer = [](const QByteArray& message) { return EncodeGroups("R:" + message); };
    ASSERT_TRUE(usb.Open());
    EXPECT_TRUE(device->inQueue.isEmpty());
    // Three reads that found data, then 12 silent reads of 5 attempts each.
    EXPECT_EQ(device->readCalls, 3 + 12 * 5);
    EXPECT_EQ(device->readSizes.value(0), 2048);

    ASSERT_TRUE(usb.Write("?V\r"));
    QByteArray reply;
    ASSERT_TRUE(usb.Read(reply, 1024, 20));
    EXPECT_EQ(reply, "R:?V\r");
}

// With data in every read the quiet count never completes, so the cap on reads is what ends the
// drain. Open still succeeds.
TEST_F(VeskUsbTest, DrainOfADeviceThatNeverStopsSendingEnds) {
    device->endlessInput = true;
    EXPECT_TRUE(usb.Open());
    EXPECT_EQ(device->readCalls, CVeskUSB::kDrainMaxReads);
}

TEST_F(VeskUsbTest, WriteOpensWhenClosed) {
    EXPECT_TRUE(usb.Write("1PL\r"));
    EXPECT_TRUE(usb.IsOpen());
    ASSERT_EQ(device->writes.size(), 1);
    EXPECT_EQ(device->writes[0].data, "1PL\r");
    // The last timeout on record is the write's own, since the drain's reads all came before it.
    EXPECT_EQ(device->timeouts.last(), 5);
}

TEST_F(VeskUsbTest, WriteWithoutDeviceFails) {
    device->present = false;
    EXPECT_FALSE(usb.Write("1PL\r"));
    EXPECT_FALSE(usb.IsOpen());
    EXPECT_TRUE(device->writes.isEmpty());
}

// Write itself does not retry: it closes the device and reports failure. The single scripted
// failure is then used up, so the next call opens the device afresh and succeeds.
TEST_F(VeskUsbTest, WriteFailureCloses) {
    ASSERT_TRUE(usb.Open());
    device->writeFails = {true};
    EXPECT_FALSE(usb.Write("1PL\r"));
    EXPECT_FALSE(usb.IsOpen());
    EXPECT_FALSE(device->open);
    // The next write opens again.
    EXPECT_TRUE(usb.Write("1PL\r"));
    EXPECT_EQ(device->openCalls, 2);
}

// Each entry of writeFails is used up by one write to the backend. The three-byte message needs no
// zero-length packet, so one entry stands for one whole attempt, and openCalls shows whether there
// was a second.
struct SendCase {
    const char* name;
    bool present;
    QList<bool> writeFails;
    bool answers;
    SendStatus status;
    QByteArray reply;
    int openCalls;
};

class VeskUsbSendTest : public VeskUsbTest, public ::testing::WithParamInterface<SendCase> {};

// Send through the channel interface is one whole exchange: the device is closed again afterwards
// whatever the outcome.
TEST_P(VeskUsbSendTest, SendIsOneExchangeThatLeavesTheDeviceClosed) {
    const SendCase& c = GetParam();
    device->present = c.present;
    device->writeFails = c.writeFails;
    if (c.answers)
        device->answer = [](const QByteArray&) { return EncodeGroups("OK\r"); };
    Channel& channel = usb;
    const SendResult result = channel.Send("?V\r");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.reply, c.reply);
    EXPECT_EQ(device->openCalls, c.openCalls);
    EXPECT_FALSE(usb.IsOpen());
    EXPECT_FALSE(device->open);
}

// A device that cannot be opened is not tried again: one open, NotOpen. A failed write is tried
// once more on a reopened device, so two opens lead to either Sent or NotWritten. A silent device
// still counts as Sent, with an empty reply.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, VeskUsbSendTest,
    ::testing::Values(SendCase{"NoDevice", false, {}, true, SendStatus::NotOpen, {}, 1},
                      SendCase{"Answered", true, {}, true, SendStatus::Sent, "OK\r", 1},
                      SendCase{"Silent", true, {}, false, SendStatus::Sent, {}, 1},
                      SendCase{"SecondWriteGoesThrough", true, {true}, true, SendStatus::Sent, "OK\r", 2},
                      SendCase{"BothWritesFail", true, {true, true}, true, SendStatus::NotWritten, {}, 2}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return info.param.name; });

// A bulk transfer ends with a packet shorter than the maximum. A message that exactly fills its
// packets has no such packet, so an empty one must follow to mark the end: 128 is two full packets
// of 64 and needs it, 65 leaves one byte over and does not.
struct PacketCase {
    int length;
    int packetSize;
    bool zeroLengthPacket;
};

class VeskUsbPacketTest : public VeskUsbTest, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(VeskUsbPacketTest, WriteEndingOnAPacketBoundaryGetsAZeroLengthPacket) {
    const PacketCase& c = GetParam();
    // The limit comes from the OUT endpoint that was found, not from a fixed number: 64 bytes fill
    // a packet of 64 but not one of 512.
    device->info.interfaces[0].endpoints = {BulkIn(), BulkOut(0x02, c.packetSize)};
    const QByteArray message(c.length, 'm');
    ASSERT_TRUE(usb.Write(message));
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(device->writes.size(), c.zeroLengthPacket ? 2 : 1);
    EXPECT_EQ(device->writes[0].data, message);
    if (c.zeroLengthPacket) {
        EXPECT_TRUE(device->writes[1].data.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, VeskUsbPacketTest,
                         ::testing::Values(PacketCase{3, 64, false}, PacketCase{64, 64, true},
                                           PacketCase{128, 64, true}, PacketCase{65, 64, false},
                                           PacketCase{512, 512, true}, PacketCase{64, 512, false}),
                         [](const ::testing::TestParamInfo<PacketCase>& info) {
                             // The rows have no name of their own, so one is built, such as
                             // Length64Packet512. Test names must be unique, so a pair of numbers
                             // may appear only once.
                             return "Length" + std::to_string(info.param.length) + "Packet" +
                                    std::to_string(info.param.packetSize);
                         });

// Opening writes nothing, so the first entry applies to the message and the second to the empty
// packet. 64 bytes exactly fill one packet of the default OUT endpoint. The message has gone out
// by then, yet Write reports failure, since its end was never marked.
TEST_F(VeskUsbTest, FailedZeroLengthPacketFailsTheWriteAndCloses) {
    ASSERT_TRUE(usb.Open());
    device->writeFails = {false, true}; // the message goes, the closing zero-length packet does not
    EXPECT_FALSE(usb.Write(QByteArray(64, 'a')));
    EXPECT_FALSE(usb.IsOpen());
}

// Close may come before the first Open and twice in a row. Only the call that finds the device
// open adds to the count, hence 1.
TEST_F(VeskUsbTest, CloseIsSafeWhenClosedAndClearsTheOpenState) {
    usb.Close();
    EXPECT_FALSE(usb.IsOpen());
    ASSERT_TRUE(usb.Open());
    usb.Close();
    usb.Close();
    EXPECT_FALSE(usb.IsOpen());
    EXPECT_FALSE(device->open);
    EXPECT_EQ(device->closeCalls, 1);
}

} // namespace
