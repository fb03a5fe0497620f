// The terminal's USB send path with a device emulated by umockdev behind the real channel.
#include "EmulatedUsbDevice.h"
#include "UsbGroups.h"

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Compared byte for byte with the whole log, so the closing CR LF counts, and so does the absence
// of a sent entry beside the error.
const QByteArray kInitError = "Error Init USB. Re-install drivers or re-connect device.\r\n";
const QByteArray kWriteError = "Error Writting using USB. Re-install drivers or re-connect device.\r\n";

// Runs a real TerminalSession over real channels. The testbed starts without a device; a test adds
// one before the send that should find it.
class UsbSession : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so nothing goes on without
        // the emulation.
        ASSERT_TRUE(UsbTestbed::InMockEnvironment())
            << "run this test under umockdev-wrapper (ctest does), it emulates USB devices";
        store = std::make_unique<SettingsStore>(FreshSettingsPath());
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        // Port 0 and the loopback address keep the UDP side off a fixed port and off the network.
        session->Settings().localUdpPort = 0;
        session->Settings().productIpAddress = QStringLiteral("127.0.0.1");
        // No serial port and no UDP port were probed, so a product with USB ends up on USB.
        session->SelectProductByName(QStringLiteral("Overseer"));
        // The assertion after the switch matters: if the session stayed on another connection, the
        // tests would exercise the wrong channel.
        session->SwitchConnection(Usb);
        ASSERT_EQ(session->Settings().connection, Usb);
    }

    // The reply is the received message with "R:" in front, so a logged reply also proves what
    // reached the device. "?V\r" comes back as "R:?V\r", packed in two groups: 3 "R:?" and 2 "V\r"
    // plus one zero byte.
    EmulatedUsbDevice& AddAnsweringDevice() {
        EmulatedUsbDevice& device = testbed.AddDevice({});
        device.SetAnswer([](const QByteArray& message) { return EncodeGroups("R:" + message); });
        return device;
    }

    // Declared first, destroyed last: the session lets go of the device before it disappears.
    UsbTestbed testbed;
    // The session is built from the prompter and its USB channel from the store, so both stay
    // declared above the session and outlive it.
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
};

// One send: message is what the user typed, wire the exact bytes the device must get, log the
// complete log text afterwards. The secret range is a start and a length, so {2, 6} covers
// "secret" in "PWsecret".
struct ExchangeCase {
    const char* name;
    bool showDetails;
    int logMode;
    QByteArray message;
    bool appendCr;
    SecretRange secret;
    QByteArray wire;
    QString log;
};

class UsbSessionExchange : public UsbSession, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(UsbSessionExchange, SendsLogsSentAndReceivedAndClosesAgain) {
    const ExchangeCase& c = GetParam();
    EmulatedUsbDevice& device = AddAnsweringDevice();
    session->Settings().showDetails = c.showDetails;
    session->Settings().logMode = c.logMode;
    session->Settings().showTimeStamp = true; // USB entries never carry one

    // The exchange is over when this returns: the reply has been read and logged and the device
    // released, so the checks need no waiting.
    session->SendCommand(c.message, c.appendCr, c.secret);

    EXPECT_EQ(device.Received(), (QList<QByteArray>{c.wire}));
    EXPECT_EQ(session->LogText(), c.log);
    EXPECT_EQ(device.Claims(), 1);
    EXPECT_EQ(device.Releases(), 1); // one exchange, one open and close
    // An exchange that works must not ask the user anything.
    EXPECT_TRUE(prompter.Prompts().isEmpty());
}

// In mixed mode control bytes show as hex, so the added CR reads <0D>. Without details the sent
// entry loses its label but the reply keeps its own. The typed marker \zero becomes one zero byte,
// and the expected wire data needs its explicit length 3 because a plain C string would end at
// that byte. The mask applies to the sent entry alone; the reply is logged as it came.
INSTANTIATE_TEST_SUITE_P(
    Messages, UsbSessionExchange,
    ::testing::Values(ExchangeCase{"Mixed",
                                   true,
                                   LogMixed,
                                   "?V",
                                   true,
                                   {},
                                   "?V\r",
                                   "Sent (USB):  ?V<0D>\r\nReceived (USB):  R:?V<0D>\r\n"},
                      ExchangeCase{"Ascii",
                                   true,
                                   LogAscii,
                                   "1PL",
                                   false,
                                   {},
                                   "1PL",
                                   "Sent (USB):  1PL\r\nReceived (USB):  R:1PL\r\n"},
                      ExchangeCase{"NoDetailsStillLabelsTheReply",
                                   false,
                                   LogAscii,
                                   "1PL",
                                   false,
                                   {},
                                   "1PL",
                                   "1PL\r\nReceived (USB):  R:1PL\r\n"},
                      ExchangeCase{"NulMarkerBothWays",
                                   true,
                                   LogMixed,
                                   "A\\zeroB",
                                   false,
                                   {},
                                   QByteArray("A\0B", 3),
                                   "Sent (USB):  A<00>B\r\nReceived (USB):  R:A<00>B\r\n"},
                      ExchangeCase{"SecretMaskedInTheSentEntry",
                                   true,
                                   LogAscii,
                                   "PWsecret",
                                   false,
                                   {2, 6},
                                   "PWsecret",
                                   "Sent (USB):  PW******\r\nReceived (USB):  R:PWsecret\r\n"}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

// Address 5 puts "5@" in front of the message. The prefix is part of what is sent, so it shows in
// the log entry as well as on the wire.
TEST_F(UsbSession, UnitAddressPrefixGoesOverUsbToo) {
    EmulatedUsbDevice& device = AddAnsweringDevice();
    session->Settings().sendUnitAddress = true;
    session->Settings().unitAddress = 5;
    session->Settings().logMode = LogAscii;
    session->SendCommand("?V", false);
    EXPECT_EQ(device.Received(), (QList<QByteArray>{"5@?V"}));
    EXPECT_EQ(session->LogText(), "Sent (USB):  5@?V\r\nReceived (USB):  R:5@?V\r\n");
}

// Silence is not an error: the reads run out, no empty reply entry is logged, and the device is
// still released.
TEST_F(UsbSession, SilentDeviceLogsOnlyTheSentEntry) {
    EmulatedUsbDevice& device = testbed.AddDevice({});
    session->Settings().logMode = LogAscii;
    session->SendCommand("?V", false);
    EXPECT_EQ(device.Received(), (QList<QByteArray>{"?V"}));
    EXPECT_EQ(session->LogText(), "Sent (USB):  ?V\r\n");
    EXPECT_EQ(device.Releases(), 1);
}

TEST_F(UsbSession, WhatTheDeviceSaidBeforeTheSendIsNotLoggedAsTheReply) {
    EmulatedUsbDevice& device = AddAnsweringDevice();
    // Queued before the send because SendCommand is what opens the device. Opening discards
    // waiting input; otherwise "E01" would be read first and logged as the answer to "?V".
    device.QueueInput(EncodeGroups("E01\r"));
    session->Settings().logMode = LogAscii;
    session->SendCommand("?V", false);
    EXPECT_EQ(session->LogText(), "Sent (USB):  ?V\r\nReceived (USB):  R:?V\r\n");
}

// With nothing to open, the log holds the error alone, without a sent entry. The message is still
// remembered as the last one, without the CR that would have been added.
TEST_F(UsbSession, NoDeviceLogsTheInitError) {
    session->SendCommand("?V", true);
    EXPECT_EQ(session->LogText(), kInitError);
    EXPECT_EQ(session->LastMessage(), "?V");
    EXPECT_TRUE(prompter.Prompts().isEmpty());

    // A device plugged in later is found by the next send.
    EmulatedUsbDevice& device = AddAnsweringDevice();
    // Removes the init error, so the last check sees the second exchange only.
    session->ClearLog();
    session->Settings().logMode = LogAscii;
    session->SendCommand("?V", false);
    EXPECT_EQ(device.Received(), (QList<QByteArray>{"?V"}));
    EXPECT_EQ(session->LogText(), "Sent (USB):  ?V\r\nReceived (USB):  R:?V\r\n");
}

// A failed write closes the device, and one retry opens it again, hence two claims and two
// releases. Stalled writes never count as received.
TEST_F(UsbSession, WriteFailingTwiceLogsTheWriteErrorAndLeavesTheDeviceClosed) {
    EmulatedUsbDevice& device = AddAnsweringDevice();
    device.SetWritesStall(true);
    session->SendCommand("?V", true);
    EXPECT_EQ(session->LogText(), kWriteError);
    EXPECT_EQ(device.StalledWrites(), 2); // the write, then once more after reopening
    EXPECT_TRUE(device.Received().isEmpty());
    EXPECT_EQ(device.Claims(), 2);
    EXPECT_EQ(device.Releases(), 2);
}

} // namespace
