// The serial channel on a network serial port, against a TCP server in the test on 127.0.0.1: what
// goes on the wire both ways, the RFC 2217 negotiation as the server sees it, the failures and their
// reasons, and a session that reconnects to a server that comes back.
#include "channels/NetworkSerialTransport.h"
#include "channels/Rfc2217.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/CommandLine.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/RefusingPort.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Rfc2217;

QByteArray B(std::initializer_list<int> bytes) {
    QByteArray out;
    for (const int byte : bytes)
        out.append(char(byte));
    return out;
}

/// Every byte value once, 0xFF among them.
QByteArray AllBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

/// A server on 127.0.0.1 that takes one client and keeps everything it received.
class TestServer {
public:
    // Port 0 lets the system choose a free port, which Port() then reports; a given port lets a
    // server come back at an address the session already holds. The lambdas run in the event loop
    // of the test's own thread, so nothing is accepted or received while a test is not waiting.
    explicit TestServer(quint16 port = 0) {
        m_server.listen(QHostAddress::LocalHost, port);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // The socket is a child of m_server and dies with it. A later client takes the place
            // of the earlier one here, while m_received keeps what the earlier one sent until
            // Take() empties it.
            m_client = m_server.nextPendingConnection();
            QObject::connect(m_client, &QTcpSocket::readyRead, [this] { m_received += m_client->readAll(); });
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    QString Url(const char* scheme) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(Port());
    }
    bool WaitForClient() {
        // qWaitFor runs the event loop, and the channel lives in the same thread, so client and
        // server both move on during the wait. It returns at once if a client is already there.
        return QTest::qWaitFor([this] { return m_client != nullptr; }, 3000);
    }
    /// Waits until what was received ends with the bytes (or holds at least count bytes).
    bool WaitForBytes(qsizetype count) {
        // Only the count is looked at, and bytes not yet taken count as well, so a test calls
        // Take() between steps. More bytes than asked for also end the wait; the comparison after
        // it shows them.
        return QTest::qWaitFor([&] { return m_received.size() >= count; }, 10000);
    }
    void Send(const QByteArray& bytes) {
        // Needs a client, so WaitForClient() has to come first. The flush hands the bytes to the
        // system now instead of at the next turn of the event loop.
        m_client->write(bytes);
        m_client->flush();
    }
    void DropClient() {
        // Clearing the pointer makes the next WaitForClient() wait for a new connection instead of
        // being satisfied by this one.
        m_client->disconnectFromHost();
        m_client = nullptr;
    }
    void Close() { m_server.close(); }
    QByteArray Take() { return std::exchange(m_received, {}); }
    const QByteArray& Received() const { return m_received; }
    bool HasClient() const { return m_client != nullptr; }

private:
    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_received;
};

DeviceConnection At(const QString& url, const char* rate = "9600") {
    DeviceConnection settings;
    settings.comPort = url;
    settings.baudRate = QString::fromLatin1(rate);
    return settings;
}

TEST(NetworkSerialChannel, RawCarriesEveryByteValueBothWaysAndQueuesUntilConnected) {
    TestServer server;
    SerialChannel serial;
    QByteArray received;
    QObject::connect(&serial, &Channel::BytesReceived, [&](const QByteArray& b) { received += b; });
    ASSERT_TRUE(serial.OpenAt(At(server.Url("socket"))));
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_FALSE(serial.IsConnected()) << "connecting happens in the event loop";
    // Sent before the connection is up: queued, then written as it is.
    ASSERT_EQ(serial.Send(AllBytes()).status, SendStatus::Sent);
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(server.WaitForBytes(256));
    EXPECT_EQ(server.Take(), AllBytes());
    // That the server has the bytes does not by itself show that the channel counted them as done,
    // so the totals are waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serial.DoneTotal() == serial.AcceptedTotal(); }, 3000));
    server.Send(AllBytes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 256; }, 3000));
    EXPECT_EQ(received, AllBytes());
    EXPECT_EQ(serial.StatusLines(At(server.Url("socket")))[1], "Settings:\t as set at the server");
}

TEST(NetworkSerialChannel, Rfc2217NegotiatesSetsTheLineAndEscapesIacBothWays) {
    TestServer server;
    SerialChannel serial;
    QByteArray received;
    QObject::connect(&serial, &Channel::BytesReceived, [&](const QByteArray& b) { received += b; });
    QSignalSpy notices(&serial, &SerialChannel::Notice);
    ASSERT_TRUE(serial.OpenAt(At(server.Url("rfc2217"), "19200")));
    ASSERT_TRUE(server.WaitForClient());
    // A second codec object with the same rate gives the expected bytes, so this test checks how
    // the channel uses the codec; the bytes of the line requests are spelled out in the codec's
    // own tests.
    Client expected(19200);
    const QByteArray opening = expected.Opening();
    ASSERT_TRUE(server.WaitForBytes(opening.size()));
    EXPECT_EQ(server.Take(), opening) << "the client's first words";
    // The server agrees, and also asks for an option nobody here uses.
    server.Send(Command(kDo, kComPortOption) + Command(kWill, kBinary) + Command(kDo, 24));
    // DO for COM-PORT-CONTROL releases the line requests. WILL BINARY answers a DO from the
    // client's opening and gets no reply, and DO 24 is turned down with WONT 24.
    const QByteArray answer = LineRequests(19200) + Command(kWont, 24);
    ASSERT_TRUE(server.WaitForBytes(answer.size())) << server.Received().toHex(' ').toStdString();
    EXPECT_EQ(server.Take(), answer);
    ASSERT_EQ(serial.Send(B({'?', 0xFF, 'V', 0xFF, 0xFF, '\r'})).status, SendStatus::Sent);
    // The three 0xFF bytes are doubled, so 6 bytes sent become 9 on the wire.
    const QByteArray wire = B({'?', 0xFF, 0xFF, 'V', 0xFF, 0xFF, 0xFF, 0xFF, '\r'});
    ASSERT_TRUE(server.WaitForBytes(wire.size())) << server.Received().toHex(' ').toStdString();
    EXPECT_EQ(server.Take(), wire);
    // Read from the left: 'R', then FF FF as one data byte 0xFF, then FF FA 44 101 up to FF F0 as
    // the server's rate report (00 00 4B 00 is 19200), then another FF FF and '\r'. The report
    // must not show up in the data, which leaves 4 bytes.
    server.Send(B({'R', 0xFF, 0xFF, 0xFF, 0xFA, 44, 101, 0, 0, 0x4B, 0, 0xFF, 0xF0, 0xFF, 0xFF, '\r'}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 4; }, 3000));
    EXPECT_EQ(received, B({'R', 0xFF, 0xFF, '\r'}));
    EXPECT_EQ(notices.count(), 0);
}

TEST(NetworkSerialChannel, AServerRefusingTheOptionIsToldOnceAndKeepsItsLine) {
    TestServer server;
    SerialChannel serial;
    QSignalSpy notices(&serial, &SerialChannel::Notice);
    const QString url = server.Url("rfc2217");
    for (int connection = 0; connection < 2; ++connection) {
        ASSERT_TRUE(serial.OpenAt(At(url)));
        ASSERT_TRUE(server.WaitForClient());
        // The opening is five commands of three bytes each, WILL for three options and DO for two
        // of them, hence 15.
        ASSERT_TRUE(server.WaitForBytes(15));
        server.Take();
        server.Send(Command(kDont, kComPortOption));
        // Silence cannot be waited for, so the event loop runs for a fixed time in which a wrong
        // line request would arrive.
        QTest::qWait(100);
        EXPECT_TRUE(server.Take().isEmpty()) << "no line request after a refusal";
        // The channel closes first, so the server's drop cannot count as a loss; DropClient() then
        // clears the pointer for the next round's WaitForClient().
        serial.Close();
        server.DropClient();
    }
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), url +
                                            ": the server refused COM-PORT-CONTROL; the line keeps the rate "
                                            "and framing set at the server.");
}

TEST(NetworkSerialChannel, FailuresSayTheirReason) {
    RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const QString refusedUrl = QStringLiteral("socket://127.0.0.1:%1").arg(refusing.Port());
    {
        SerialChannel serial;
        QSignalSpy failed(&serial, &Channel::SendFailed);
        QSignalSpy lost(&serial, &Channel::Lost);
        // Opening succeeds because it only starts the connection; the refusal comes later from the
        // event loop. That is why the send is still accepted and then fails through SendFailed.
        ASSERT_TRUE(serial.OpenAt(At(refusedUrl)));
        ASSERT_EQ(serial.Send("?V\r").status, SendStatus::Sent);
        ASSERT_TRUE(failed.wait(3000)) << "the queued send fails with the connection";
        EXPECT_FALSE(serial.IsOpen());
        EXPECT_EQ(lost.count(), 0) << "a connection that never came up is not a loss";
        EXPECT_EQ(serial.ConnectionFailureLine(),
                  (refusedUrl + QStringLiteral(" refused the connection: nothing listens on port %1 of "
                                               "127.0.0.1. Start the serial server there, or check the port "
                                               "number.\r\n")
                                    .arg(refusing.Port()))
                      .toUtf8());
    }
    {
        // A name under .invalid never resolves: it fails at once, without asking any resolver.
        SerialChannel serial;
        const DeviceConnection settings = At("rfc2217://vesk-gateway.invalid:4001");
        QElapsedTimer clock;
        clock.start();
        // Here OpenAt() itself returns false, unlike with the refused port, so nothing is queued
        // and a send is answered with NotOpen.
        EXPECT_FALSE(serial.OpenAt(settings));
        EXPECT_LT(clock.elapsed(), 100);
        EXPECT_EQ(serial.Send("x").status, SendStatus::NotOpen);
        EXPECT_EQ(
            serial.NotOpenReason(settings),
            "rfc2217://vesk-gateway.invalid:4001: the name vesk-gateway.invalid was not found. Check its "
            "spelling, or give the server's dotted IPv4 address instead.\r\n");
    }
    {
        SerialChannel serial;
        const DeviceConnection settings = At("socket://127.0.0.1");
        EXPECT_FALSE(serial.OpenAt(settings));
        EXPECT_EQ(
            serial.NotOpenReason(settings),
            "socket://127.0.0.1 is not a network serial address: the port number is missing (HOST:PORT). "
            "Write it as socket://HOST:PORT or rfc2217://HOST:PORT.\r\n")
            << "never a device path like /dev/socket://";
    }
}

TEST(NetworkSerialChannel, ASendWaitsForTheConnectionWithinTheWriteTimeout) {
    // A listening server whose backlog is full takes no more connections: the connection hangs.
    QTcpServer full;
    full.setMaxPendingConnections(0);
    ASSERT_TRUE(full.listen(QHostAddress::LocalHost, 0));
    // Pausing stops Qt from accepting, but the system can still complete connections into the
    // listen backlog. Whether the client comes up therefore depends on the system, and the test
    // allows both outcomes.
    full.pauseAccepting();
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    SerialChannel serial;
    serial.SetWriteTimeout(300);
    QSignalSpy failed(&serial, &Channel::SendFailed);
    const QString url = QStringLiteral("socket://127.0.0.1:%1").arg(full.serverPort());
    ASSERT_TRUE(serial.OpenAt(At(url)));
    ASSERT_EQ(serial.Send("?V\r").status, SendStatus::Sent);
    QElapsedTimer clock;
    clock.start();
    // Either the connection comes up (the system accepts it into the backlog) and the bytes go, or it
    // does not and the send fails at the write time-out, saying why.
    const bool done = QTest::qWaitFor(
        [&] { return failed.count() > 0 || (serial.IsConnected() && serial.DoneTotal() == 3); }, 3000);
    ASSERT_TRUE(done);
    if (failed.count() > 0) {
        // The clock starts after Send(), so a little less than the 300 ms may have passed on it;
        // 250 leaves room for that and for timer tolerance.
        EXPECT_GE(clock.elapsed(), 250);
        EXPECT_TRUE(serial.ConnectionFailureLine().contains("did not answer within 0.3 s"));
    }
}

TEST(NetworkSerialChannel, AServerThatClosesIsALoss) {
    TestServer server;
    SerialChannel serial;
    QSignalSpy lost(&serial, &Channel::Lost);
    ASSERT_TRUE(serial.OpenAt(At(server.Url("socket"))));
    ASSERT_TRUE(server.WaitForClient());
    // The server can see the connection before the channel does. Without this wait the drop could
    // come while the channel still counts as connecting, and that would be a failed connection and
    // not a loss.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serial.IsConnected(); }, 3000));
    server.DropClient();
    ASSERT_TRUE(lost.wait(3000));
    EXPECT_EQ(lost[0][0].toString(), "the server closed the connection");
    EXPECT_FALSE(serial.IsOpen());
    // The channel does not reconnect by itself: after a loss it stays closed until it is opened
    // again. Reconnecting is the session's work.
    EXPECT_EQ(serial.Send("x").status, SendStatus::NotOpen);
}

/// A session on real channels (no USB device, no fixed UDP port) with a settings file of its own.
std::unique_ptr<TerminalSession> MakeSession(ScriptedPrompter& prompter, SettingsStore& store) {
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    auto session = std::make_unique<TerminalSession>(prompter, std::move(channels));
    // Port 0 lets the system choose, so that tests running side by side do not compete for one
    // port.
    session->Settings().localUdpPort = 0;
    return session;
}

// Lost, logged, and reconnected while the port is chosen; the reopening sends nothing. With the
// setting off, nothing reconnects by itself.
TEST(NetworkSerialSession, AServerThatComesBackIsReconnectedWithoutSendingAnything) {
    for (const bool reconnect : {true, false}) {
        SCOPED_TRACE(reconnect ? "reconnecting" : "reconnecting turned off");
        ScriptedPrompter prompter;
        SettingsStore store(FreshSettingsPath());
        const std::unique_ptr<TerminalSession> session = MakeSession(prompter, store);
        auto server = std::make_unique<TestServer>();
        const quint16 port = server->Port();
        const QString url = server->Url("socket");
        session->Probe(url);
        session->ChooseStartupProduct();
        session->SelectProductByName("Sonnet");
        session->Settings().serialReconnect = reconnect;
        session->Settings().showDetails = true;
        UseSerialPortSwitch(*session, url);
        EXPECT_EQ(session->StatusLines()[1], "Port:\t\t " + url);
        session->SendCommand("?V", true);
        ASSERT_TRUE(server->WaitForClient());
        ASSERT_TRUE(server->WaitForBytes(3));
        EXPECT_EQ(server->Take(), "?V\r");
        server->Send("VeskSim Sonnet 1.00\r");
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().contains("1.00"); }, 3000));
        EXPECT_TRUE(session->LogText().contains("Received (" + url + "): VeskSim Sonnet 1.00"))
            << session->LogText().toStdString();

        // Destroying the server also destroys the client's socket, which is its child. The session
        // sees a closed connection, and nothing listens on the port any more.
        server.reset(); // stopped
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().contains("lost"); }, 3000));
        EXPECT_TRUE(session->LogText().contains("Serial port " + url +
                                                " lost (the server closed the connection); it will be "
                                                "reopened at the next send."));
        // The log line is the same with the setting on or off; the waiting for the port's return
        // depends on it.
        EXPECT_EQ(session->AwaitingSerialReturn(), reconnect);
        QTest::qWait(1500); // a reconnection attempt or more find nothing listening
        server = std::make_unique<TestServer>(port);
        ASSERT_EQ(server->Port(), port);
        // With the setting off this must run the full 3 seconds without a client, which shows that
        // nothing reconnects.
        const bool back = QTest::qWaitFor([&] { return server->HasClient(); }, 3000);
        EXPECT_EQ(back, reconnect);
        if (reconnect) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().contains("is back"); }, 3000));
            EXPECT_TRUE(session->LogText().contains("Serial port " + url + " is back; reconnected.\r\n"));
            QTest::qWait(250);
            EXPECT_TRUE(server->Received().isEmpty()) << "the reopening sent something";
            EXPECT_FALSE(session->AwaitingSerialReturn());
        }
        // The next send goes (reconnecting first, when nothing did).
        session->SendCommand("?V", true);
        // With the setting on, the client is already there and this returns at once. With it off,
        // the send itself has to open the connection.
        ASSERT_TRUE(server->WaitForClient());
        ASSERT_TRUE(server->WaitForBytes(3));
        EXPECT_EQ(server->Take(), "?V\r");
    }
}

} // namespace
