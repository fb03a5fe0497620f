#include "channels/VeskSocket.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

constexpr int kWaitMs = 2000;

/// Opens the channel on a port that was free a moment ago (retrying if another process took it).
quint16 OpenOnFreePort(CVeskSocket& channel, bool decode = true) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress))
            continue;
        const quint16 port = probe.localPort();
        probe.close();
        if (channel.Open(port, decode))
            return port;
    }
    return 0;
}

/// The channel under test on a free local port, and a peer socket on 127.0.0.1 that talks to it.
class VeskSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
        localPort = OpenOnFreePort(channel);
        ASSERT_NE(localPort, 0);
        QObject::connect(&channel, &CVeskSocket::DatagramReceived,
                         [this](const UdpReceiveRecord& r) { records.append(r); });
    }

    void PeerSend(const QByteArray& bytes) {
        ASSERT_EQ(peer.writeDatagram(bytes, QHostAddress::LocalHost, localPort), bytes.size());
    }
    /// The next datagram the peer receives, or a null array after the time-out.
    QByteArray PeerReceive(int timeoutMs = kWaitMs) {
        if (!QTest::qWaitFor([this] { return peer.hasPendingDatagrams(); }, timeoutMs))
            return {};
        return peer.receiveDatagram().data();
    }
    bool WaitForRecords(qsizetype count) {
        return QTest::qWaitFor([&] { return records.size() >= count; }, kWaitMs);
    }
    /// A datagram the test sends last, so that everything sent before it has been handled when it shows.
    /// Waited for by what it holds: a datagram sent before it may still be on its way when it is sent.
    void SendMarkerAndWait() {
        PeerSend("END\r");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !records.isEmpty() && records.last().data == "END\r"; }, kWaitMs))
            << "the marker arrived after " << records.size() << " records";
        records.removeLast();
    }

    QUdpSocket peer;
    CVeskSocket channel;
    quint16 localPort = 0;
    QList<UdpReceiveRecord> records;
};

} // namespace

TEST_F(VeskSocketTest, SendsPlainAndFramedDatagrams) {
    struct Case {
        const char* name;
        bool framed;
        QByteArray message;
        QByteArray wire;
    };
    const Case cases[] = {
        {"plain text", false, "?V\r", "?V\r"},
        {"plain zero byte", false, Hex("410042"), Hex("410042")},
        {"plain any byte", false, Hex("F5000102FF"), Hex("F5000102FF")},
        {"framed query", true, "?V\r", Hex("F101043F560DA7F2")},
        {"framed zero byte", true, Hex("410042"), Hex("F1010441004288F2")},
    };
    for (const Case& c : cases) {
        const bool sent = c.framed ? channel.SendVeskNet(c.message, peer.localPort(), "127.0.0.1")
                                   : channel.SendPlain(c.message, peer.localPort(), "127.0.0.1");
        EXPECT_TRUE(sent) << c.name;
        EXPECT_EQ(PeerReceive().toHex(' '), c.wire.toHex(' ')) << c.name;
    }
}

TEST_F(VeskSocketTest, SendLimitsCountWireBytes) {
    const quint16 to = peer.localPort();
    EXPECT_TRUE(channel.SendPlain(QByteArray(1024, 'a'), to, "127.0.0.1"));
    EXPECT_EQ(PeerReceive().size(), 1024);
    EXPECT_TRUE(channel.SendPlain(QByteArray(1023, 'a') + '\0', to, "127.0.0.1"));
    EXPECT_EQ(PeerReceive().size(), 1024);
    EXPECT_TRUE(channel.SendVeskNet(QByteArray(1016, 'a'), to, "127.0.0.1"));
    EXPECT_EQ(PeerReceive().size(), 1024);

    // Too long: refused whole, nothing truncated goes out.
    EXPECT_FALSE(channel.SendPlain(QByteArray(1025, 'a'), to, "127.0.0.1"));
    EXPECT_FALSE(channel.SendPlain(QByteArray(1024, 'a') + '\0', to, "127.0.0.1"));
    EXPECT_FALSE(channel.SendVeskNet(QByteArray(1017, 'a'), to, "127.0.0.1"));
    EXPECT_TRUE(channel.SendPlain("last", to, "127.0.0.1"));
    EXPECT_EQ(PeerReceive(), "last");
}

TEST_F(VeskSocketTest, InvalidDestinationSendsNothing) {
    const quint16 to = peer.localPort();
    const char* const addresses[] = {
        "",           "localhost",    "127.1",      "0x7f.0.0.1", "2130706433", "127.0.0.256",
        "127.0.0.1.", "127.0.0.1:80", " 127.0.0.1", "127.0.0.1 ", "::1",        "::ffff:127.0.0.1",
        "127.0.0.-1", "127.0.0.0001", "127..0.1",   "a.b.c.d",
    };
    for (const char* address : addresses) {
        EXPECT_FALSE(channel.SendPlain("x", to, address)) << address;
        EXPECT_FALSE(channel.SendVeskNet("x\r", to, address)) << address;
    }
    EXPECT_FALSE(channel.SendPlain("x", 0, "127.0.0.1"));

    // Nothing went out before this one. Leading zeros are plain decimal, not octal.
    EXPECT_TRUE(channel.SendPlain("first", to, "127.000.000.001"));
    EXPECT_EQ(PeerReceive(), "first");
    EXPECT_EQ(PeerReceive(200), QByteArray());
}

TEST(VeskSocketAddress, ParsesStrictDottedQuads) {
    EXPECT_EQ(CVeskSocket::ParseDottedIPv4("192.168.0.254"), QHostAddress("192.168.0.254"));
    EXPECT_EQ(CVeskSocket::ParseDottedIPv4("010.000.000.001"), QHostAddress("10.0.0.1"));
    EXPECT_EQ(CVeskSocket::ParseDottedIPv4("255.255.255.255"), QHostAddress::Broadcast);
    EXPECT_EQ(CVeskSocket::ParseDottedIPv4("0.0.0.0"), QHostAddress::AnyIPv4);
    EXPECT_FALSE(CVeskSocket::ParseDottedIPv4("256.1.1.1"));
    EXPECT_FALSE(CVeskSocket::ParseDottedIPv4("1.2.3"));
    EXPECT_FALSE(CVeskSocket::ParseDottedIPv4("example.com"));
}

TEST_F(VeskSocketTest, DeliversEachDatagramWithSender) {
    PeerSend(Hex("520D"));
    PeerSend(Hex("F101044F4B0DACF2"));
    PeerSend(QByteArray());
    ASSERT_TRUE(WaitForRecords(3));
    ASSERT_EQ(records.size(), 3);

    EXPECT_EQ(records[0].data, "R\r");
    EXPECT_EQ(records[0].byteCount, 2);
    EXPECT_FALSE(records[0].vesknet);
    EXPECT_EQ(records[1].data, "OK\r");
    EXPECT_EQ(records[1].byteCount, 3);
    EXPECT_TRUE(records[1].vesknet);
    EXPECT_EQ(records[2].byteCount, 0);
    for (const UdpReceiveRecord& r : records) {
        EXPECT_EQ(r.senderAddress, "127.0.0.1");
        EXPECT_EQ(r.senderPort, peer.localPort());
        EXPECT_EQ(r.data.constData()[r.data.size()], '\0'); // always terminated
    }
}

TEST_F(VeskSocketTest, DropsInvalidFramesAndOverlongDatagrams) {
    PeerSend(Hex("F101044F4B0DADF2")); // wrong checksum
    PeerSend(Hex("F101044F4B21C0F2")); // no carriage return
    PeerSend(Hex("F10104520D63F2"));   // the shortest reply, wrong checksum
    PeerSend(QByteArray(1025, 'x'));   // one byte over
    PeerSend(QByteArray(60000, 'y'));  // far over
    PeerSend(QByteArray(1024, 'z'));   // exactly the limit
    SendMarkerAndWait();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].data, QByteArray(1024, 'z'));
    EXPECT_EQ(records[0].byteCount, 1024);
    EXPECT_EQ(records[0].data.constData()[1024], '\0');
}

TEST_F(VeskSocketTest, DecodeOffDeliversFramesAsTheyCame) {
    ASSERT_TRUE(channel.Open(localPort, false));
    PeerSend(Hex("F101044F4B0DACF2"));
    PeerSend(Hex("F101044F4B0DADF2"));
    SendMarkerAndWait();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].data, Hex("F101044F4B0DACF2"));
    EXPECT_FALSE(records[0].vesknet);
    EXPECT_EQ(records[1].data, Hex("F101044F4B0DADF2"));
}

TEST_F(VeskSocketTest, BurstKeepsEveryRecordIntact) {
    // All datagrams are queued before the channel reads any: the receive buffer must hold them.
    constexpr int kCount = 200;
    for (int i = 0; i < kCount; ++i)
        PeerSend(QByteArray::number(i) + '\r');
    ASSERT_TRUE(WaitForRecords(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(records[i].data, QByteArray::number(i) + '\r');
}

TEST_F(VeskSocketTest, StillReceivesAfterSendingToAClosedPort) {
    // Loopback answers a datagram to a port nobody holds with "port unreachable", which the kernel
    // reports on the next receive; the channel must keep delivering afterwards.
    quint16 closedPort = 0;
    {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        closedPort = probe.localPort();
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(channel.SendPlain("nobody\r", closedPort, "127.0.0.1"));
    QTest::qWait(50);
    PeerSend("R\r");
    ASSERT_TRUE(WaitForRecords(1));
    EXPECT_EQ(records[0].data, "R\r");
}

TEST_F(VeskSocketTest, OpenFailsWhenThePortIsTaken) {
    CVeskSocket second;
    EXPECT_FALSE(second.Open(localPort, true));
    EXPECT_FALSE(second.IsOpen());

    QUdpSocket sharing;
    ASSERT_TRUE(sharing.bind(QHostAddress::LocalHost, 0, QAbstractSocket::ShareAddress));
    EXPECT_FALSE(second.Open(sharing.localPort(), true));

    // The first channel is unaffected and the port is free again right after Close.
    channel.Close();
    EXPECT_TRUE(second.Open(localPort, true));
}

TEST_F(VeskSocketTest, LifecycleAndSocketOptions) {
    EXPECT_TRUE(channel.IsOpen());
    auto* udp = channel.findChild<QUdpSocket*>();
    ASSERT_NE(udp, nullptr);
    int broadcast = 0;
    socklen_t size = sizeof broadcast;
    ASSERT_EQ(::getsockopt(int(udp->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &broadcast, &size), 0);
    EXPECT_NE(broadcast, 0);
    int receiveBuffer = 0;
    size = sizeof receiveBuffer;
    ASSERT_EQ(::getsockopt(int(udp->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, &size), 0);
    EXPECT_GT(receiveBuffer, 212992); // above the usual system default

    channel.Close();
    EXPECT_FALSE(channel.IsOpen());
    channel.Close(); // twice is fine
    EXPECT_FALSE(channel.SendPlain("x", peer.localPort(), "127.0.0.1"));
    EXPECT_FALSE(channel.SendVeskNet("x\r", peer.localPort(), "127.0.0.1"));

    // Reopening on the same port works at once and receives again.
    ASSERT_TRUE(channel.Open(localPort, true));
    PeerSend("again\r");
    ASSERT_TRUE(WaitForRecords(1));
    EXPECT_EQ(records[0].data, "again\r");
}

TEST(VeskSocketRecord, IsAQueuedSignalArgument) {
    // A queued connection copies the record: it must be a registered meta type.
    CVeskSocket channel;
    EXPECT_TRUE(QMetaType::fromName("UdpReceiveRecord").isValid());
    QSignalSpy spy(&channel, &CVeskSocket::DatagramReceived);
    EXPECT_TRUE(spy.isValid());
}
