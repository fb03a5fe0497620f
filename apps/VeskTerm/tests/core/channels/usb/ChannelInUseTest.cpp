#include "ScriptedUsbBackend.h"

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "settings/TerminalSettings.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What the session asks the channel in use, over the three channels: each is engaged on its own real
// part (a pty, a loopback port, a scripted device), then let go again.
TEST(ChannelInUse, EachChannelEngagesShowsAndLetsGoAsItsKindNeeds) {
    PtyPair pty;
    auto device = std::make_shared<ScriptedUsbDevice>();
    DeviceConnection settings;
    settings.comPort = pty.SlavePath();
    settings.baudRate = "38400";
    settings.productIpAddress = "127.0.0.1";
    settings.productUdpPort = 2638;
    settings.localUdpPort = 0;

    struct Case {
        std::function<std::unique_ptr<Channel>()> make;
        ConnectionKind kind;
        bool openWhenEngaged; ///< USB opens for each exchange only
        bool reengages;
        QByteArray where;
        QString secondStatusLine;
    };
    const Case cases[] = {
        {[] { return std::make_unique<SerialChannel>(); }, Serial, true, true, pty.SlavePath().toUtf8(),
         "Settings:\t 38400-8-N-1"},
        {[] { return std::make_unique<CVeskSocket>(); }, Ethernet, true, false, "127.0.0.1",
         "Product Port:\t 2638"},
        {[&] { return std::make_unique<CVeskUSB>(std::make_unique<ScriptedUsbBackend>(device)); }, Usb, false,
         false, "USB", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::unique_ptr<Channel> channel = c.make();
        EXPECT_EQ(channel->Kind(), c.kind);
        EXPECT_EQ(channel->Engage(settings), QString());
        EXPECT_EQ(channel->IsOpen(), c.openWhenEngaged);
        EXPECT_EQ(channel->ReengagesBeforeSend(), c.reengages);
        EXPECT_EQ(channel->LogForm(settings).where, c.where);
        const QStringList status = channel->StatusLines(settings);
        ASSERT_EQ(status.size(), 3);
        EXPECT_EQ(status[1], c.secondStatusLine);
        channel->Disengage();
        EXPECT_FALSE(channel->IsOpen());
    }
    EXPECT_EQ(device->openCalls, 0) << "USB was opened without an exchange";
}

// A socket already bound to the port asked for is kept: bound again, the port could be taken in
// between. A port that cannot be a UDP port is told at once.
TEST(ChannelInUse, UdpKeepsItsBoundSocketAndTellsAPortOutOfRange) {
    DeviceConnection settings;
    settings.localUdpPort = 0;
    CVeskSocket udp;
    ASSERT_EQ(udp.Engage(settings), QString());
    const quint16 bound = udp.LocalPort();
    ASSERT_NE(bound, 0);
    EXPECT_EQ(udp.Engage(settings), QString());
    EXPECT_EQ(udp.LocalPort(), bound);

    settings.localUdpPort = 65536;
    EXPECT_EQ(udp.Engage(settings), "Failed to open UDP Port");
    EXPECT_FALSE(udp.IsOpen());
}

} // namespace
