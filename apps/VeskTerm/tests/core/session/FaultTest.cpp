// Faults on real parts: a serial peer that hangs up in the middle of a burst, a flood of malformed
// VeskNet frames on loopback UDP, and a local UDP port that another program holds.
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "support/Guards.h"
#include "support/ProgramRun.h"
#include "support/SessionFixture.h"
#include "wire/VeskNetFrame.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The share of one core the process uses while its event loop runs for a while with nothing to do.
double IdleCpuShare(int ms) {
    const double before = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(ms);
    return (CpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
}

// Datagrams that look like VeskNet frames (0xF1 ... 0xF2) but are not valid ones.
std::vector<QByteArray> MalformedFrames() {
    const QByteArray valid = VeskNet::Encode("?V status\r");
    QByteArray badChecksum = valid;
    badChecksum[badChecksum.size() - 2] = char(badChecksum.at(badChecksum.size() - 2) + 1);
    QByteArray noCarriageReturn = VeskNet::Encode("?V status");
    QByteArray overlong = "\xF1\x01\x04" + QByteArray(CVeskSocket::kMaxDatagramSize, 'A') + "\xF2";
    return {badChecksum,
            noCarriageReturn,
            QByteArray("\xF1\xF2"),
            QByteArray("\xF1\x01\x04\xFF\xF2"),
            overlong,
            "\xF1" + QByteArray(1000, '\xFE') + "\xF2"};
}

constexpr int kFloodThreads = 3;

} // namespace

using FaultTest = SessionFixture;

TEST_F(FaultTest, SerialPeerHangingUpMidBurstIsLoggedWithoutSpinningAndTheNextSendReopens) {
    // The port is a link, as a udev alias is, so that the same name can come back on another pty.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString port = folder.filePath(QStringLiteral("ttyVesk"));
    auto first = std::make_unique<PtyPair>();
    ASSERT_TRUE(QFile::link(first->SlavePath(), port));
    session->Probe(port);
    ASSERT_TRUE(session->SerialAvailable());
    session->ChooseStartupProduct();
    session->SelectProductByName(QStringLiteral("Gigue"));
    session->OpenStoredConnection();
    ASSERT_TRUE(session->SerialPort().IsOpen());
    session->ClearLog();

    // Part of a burst is read, more is waiting in the line when the far end goes away.
    const QByteArray burst(16 * 1024, 'x');
    first->Write(burst);
    QCoreApplication::processEvents();
    const ssize_t queued = ::write(first->MasterFd(), burst.constData(), size_t(burst.size()));
    EXPECT_GT(queued, 0);
    first.reset();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->SerialPort().IsOpen(); }, 3000))
        << "the dead port is still open";
    const QString log = session->LogText();
    EXPECT_TRUE(log.contains(
        QRegularExpression("(^|\r\n)Serial port " + QRegularExpression::escape(port) + " lost \\(")))
        << "the notice stands on a line of its own:\n"
        << log.right(300).toStdString();
    EXPECT_TRUE(log.contains("it will be reopened at the next send.\r\n")) << log.toStdString();
    // Whatever arrived before the loss is logged as it came: only the burst's bytes.
    QString received = log.section(QStringLiteral("Serial port "), 0, 0);
    received.remove("Received (" + port + "): ").remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    EXPECT_EQ(received, QString(received.size(), QLatin1Char('x'))) << log.left(400).toStdString();
    EXPECT_LT(IdleCpuShare(500), 0.3) << "the event loop spins on the dead port";

    // The device comes back under the same name: the next send reopens it.
    PtyPair second;
    ASSERT_TRUE(QFile::remove(port));
    ASSERT_TRUE(QFile::link(second.SlavePath(), port));
    session->ClearLog();
    session->SendCommand("?V", true);
    EXPECT_EQ(second.Read(3), "?V\r");
    EXPECT_TRUE(session->SerialPort().IsOpen());
    EXPECT_EQ(session->LogText(), "Sent (" + port + "):  ?V<0D>\r\n");
}

TEST_F(FaultTest, FloodOfMalformedFramesLeavesTheWindowAnsweringAndNothingLogged) {
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    // The system's choice: a port probed free may be taken by another program meanwhile.
    session->Settings().localUdpPort = 0;
    session->Probe(pty.SlavePath());
    ASSERT_TRUE(session->EthernetAvailable());
    session->ChooseStartupProduct();
    session->SelectProductByName(QStringLiteral("Sonnet"));
    session->SwitchConnection(Ethernet);
    ASSERT_TRUE(session->UdpChannel().IsOpen());
    session->ClearLog();

    // Another program floods the port from its own thread while the window's loop keeps time.
    const quint16 target = session->UdpChannel().LocalPort();
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    // Several senders, so that the flood outpaces one reader.
    std::vector<std::thread> flood;
    std::atomic<int> running{kFloodThreads};
    for (int t = 0; t < kFloodThreads; ++t) {
        flood.emplace_back([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(target);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const std::vector<QByteArray> frames = MalformedFrames();
            // For a while rather than a count: a receive loop that reads until the socket is empty
            // would then be stuck for as long as the flood lasts.
            QElapsedTimer floodTime;
            floodTime.start();
            for (size_t i = 0; floodTime.elapsed() < 1500; ++i) {
                const QByteArray& frame = frames[i % frames.size()];
                if (::sendto(fd, frame.constData(), size_t(frame.size()), 0, reinterpret_cast<sockaddr*>(&to),
                             sizeof to) == frame.size())
                    ++sent;
            }
            ::close(fd);
            if (--running == 0)
                done = true;
        });
    }

    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
    ticker.start(5);
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 30000);
    for (std::thread& sender : flood)
        sender.join();
    ASSERT_TRUE(finished);
    QTest::qWait(100); // what is still queued is read
    ticker.stop();

    ASSERT_EQ(peer.writeDatagram(VeskNet::Encode("END\r"), QHostAddress::LocalHost, target),
              VeskNet::Encode("END\r").size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().contains("END"); }, 3000))
        << session->LogText().left(400).toStdString();
    EXPECT_GT(sent.load(), 20000) << "the flood was too thin to tell";
    EXPECT_EQ(session->LogText().count(QStringLiteral("Received (")), 1)
        << session->LogText().left(400).toStdString();
    // A loop that drains the socket to the end while the flood lasts freezes the window for the whole
    // 1.5 s flood; a third of that leaves room for a loaded machine. This test runs alone. The
    // figure itself is bench_stall's BM_MalformedFlood.
    EXPECT_FIGURE_BELOW("longestGapMs", longestGapMs, 500);
}

TEST_F(FaultTest, LocalPortTakenByAnotherProgram) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    session->Settings().localUdpPort = holder.localPort();
    session->Probe(pty.SlavePath());
    EXPECT_FALSE(session->EthernetAvailable());
    EXPECT_TRUE(prompter.Texts().isEmpty()) << "the probe asks nothing";
    session->ChooseStartupProduct();
    session->SelectProductByName(QStringLiteral("Sonnet"));
    EXPECT_FALSE(session->IsKindEnabled(Ethernet));

    // Asked for anyway (a stored setting, the command line): serial stays in use and works.
    session->SwitchConnection(Ethernet);
    EXPECT_EQ(session->Settings().connection, Serial);
    EXPECT_FALSE(session->UdpChannel().IsOpen());
    session->ClearLog();
    session->SendCommand("?V", true);
    EXPECT_EQ(pty.Read(3), "?V\r");

    // The other program keeps its port: what is sent to it still reaches it.
    QUdpSocket sender;
    ASSERT_EQ(sender.writeDatagram("hello", QHostAddress::LocalHost, holder.localPort()), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.hasPendingDatagrams(); }, 2000));
    EXPECT_EQ(holder.receiveDatagram().data(), "hello");

    // The start-up probe keeps the socket it bound, so nobody can take the port from under it; serial
    // in use lets it go. Taken then: opening it is refused with one message, and a send says so in the
    // log rather than failing silently.
    QUdpSocket late;
    const quint16 latePort = FreeUdpPort();
    session->Settings().localUdpPort = latePort;
    session->Probe(pty.SlavePath());
    ASSERT_TRUE(session->EthernetAvailable());
    EXPECT_TRUE(session->UdpChannel().IsOpen());
    EXPECT_FALSE(late.bind(QHostAddress::AnyIPv4, latePort, QAbstractSocket::DontShareAddress));
    session->SwitchConnection(Serial);
    ASSERT_TRUE(late.bind(QHostAddress::AnyIPv4, latePort, QAbstractSocket::DontShareAddress));
    session->SwitchConnection(Ethernet);
    EXPECT_EQ(prompter.Texts(), QStringList({"Failed to open UDP Port"}));
    EXPECT_FALSE(session->UdpChannel().IsOpen());
    session->Settings().productIpAddress = QStringLiteral("127.0.0.1");
    session->Settings().productUdpPort = holder.localPort();
    session->ClearLog();
    session->SendCommand("?V", true);
    EXPECT_TRUE(session->LogText().startsWith("Message not sent!")) << session->LogText().toStdString();
}
