#include "channels/Channel.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "support/PtyPair.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 2000;

/// A real channel with the far end the test plays: a pty for serial, a loopback socket for UDP.
struct Link {
    std::unique_ptr<Channel> channel;
    std::function<QByteArray(int expected)> peerRead;
    std::function<void(const QByteArray&)> peerWrite;
    SendStatus closedSend; ///< what a send on the closed channel comes to
    std::shared_ptr<void> keep;
};

Link SerialLink() {
    auto pty = std::make_shared<PtyPair>();
    auto serial = std::make_unique<SerialChannel>();
    serial->SetPortName(pty->SlavePath());
    Link link;
    link.channel = std::move(serial);
    link.peerRead = [pty](int expected) { return pty->Read(expected); };
    link.peerWrite = [pty](const QByteArray& bytes) { pty->Write(bytes); };
    link.closedSend = SendStatus::NotOpen;
    link.keep = pty;
    return link;
}

Link UdpLink() {
    auto peer = std::make_shared<QUdpSocket>();
    peer->bind(QHostAddress::LocalHost, 0);
    auto udp = std::make_unique<CVeskSocket>();
    // Port 0 binds a free port; the peer learns it once the socket is open.
    udp->SetLocalPort(0, true);
    udp->SetPeer(QStringLiteral("127.0.0.1"), peer->localPort(), false);
    CVeskSocket* raw = udp.get();
    Link link;
    link.channel = std::move(udp);
    link.peerRead = [peer](int) {
        if (!QTest::qWaitFor([&] { return peer->hasPendingDatagrams(); }, kWaitMs))
            return QByteArray();
        return peer->receiveDatagram().data();
    };
    link.peerWrite = [peer, raw](const QByteArray& bytes) {
        peer->writeDatagram(bytes, QHostAddress::LocalHost, raw->LocalPort());
    };
    link.closedSend = SendStatus::NotWritten;
    link.keep = peer;
    return link;
}

struct LinkCase {
    const char* name;
    Link (*make)();
};

class ChannelContractTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ChannelContractTest, OpensSendsReceivesAndCloses) {
    Link link = GetParam().make();
    Channel& channel = *link.channel;
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_TRUE(channel.IsAvailable());
    EXPECT_FALSE(channel.IsOpen()) << "the availability check leaves a closed channel closed";

    ASSERT_TRUE(channel.Open());
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_TRUE(channel.IsAvailable());

    const QByteArray message("?V\0\r", 4);
    const SendResult sent = channel.Send(message);
    EXPECT_EQ(sent.status, SendStatus::Sent);
    EXPECT_TRUE(sent.reply.isEmpty());
    EXPECT_EQ(link.peerRead(int(message.size())), message) << "the bytes go out exactly as given";

    QSignalSpy received(&channel, &Channel::BytesReceived);
    link.peerWrite(QByteArray("OK\0\r", 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, kWaitMs));
    QByteArray got;
    for (const QList<QVariant>& arguments : received)
        got += arguments.at(0).toByteArray();
    EXPECT_EQ(got, QByteArray("OK\0\r", 4));

    channel.Close();
    EXPECT_FALSE(channel.IsOpen());
    channel.Close(); // safe when closed
    EXPECT_EQ(channel.Send("?V\r").status, link.closedSend);
}

INSTANTIATE_TEST_SUITE_P(RealChannels, ChannelContractTest,
                         ::testing::Values(LinkCase{"Serial", &SerialLink}, LinkCase{"Udp", &UdpLink}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST(SerialChannelTest, MissingPortIsNeitherAvailableNorOpened) {
    SerialChannel serial;
    serial.SetPortName(QStringLiteral("/nonexistent/ttyVesk"));
    EXPECT_FALSE(serial.IsAvailable());
    EXPECT_FALSE(serial.Open());
    EXPECT_EQ(serial.Send("?V\r").status, SendStatus::NotOpen);
}

/// A pty whose far end does not read (yet), with the channel open on it and a short write time-out.
class SerialQueueTest : public ::testing::Test {
protected:
    static constexpr int kTimeoutMs = 400;
    static constexpr int kSends = 20;
    static constexpr int kSendSize = 4096;

    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        ASSERT_TRUE(serial.Open(pty.SlavePath()));
        serial.SetWriteTimeout(kTimeoutMs);
    }
    /// kSends messages, each its own byte value, so order and completeness show on the far end.
    QByteArray SendAll() {
        QByteArray all;
        for (int i = 0; i < kSends; ++i) {
            const QByteArray message(kSendSize, char('a' + i));
            EXPECT_EQ(serial.Send(message).status, SendStatus::Sent);
            all += message;
        }
        return all;
    }

    PtyPair pty;
    SerialChannel serial;
};

TEST_F(SerialQueueTest, SendsQueueWithoutWaitingAndAStalledQueueFailsAfterTheTimeOut) {
    QSignalSpy failed(&serial, &Channel::SendFailed);
    QElapsedTimer clock;
    clock.start();
    SendAll();
    // 80 KiB is more than the pty takes while nobody reads: the blocking write held each send here.
    EXPECT_LT(clock.elapsed(), kTimeoutMs) << "a send waited on the port";
    EXPECT_GT(serial.PendingBytes(), 0);
    EXPECT_TRUE(failed.isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, kTimeoutMs * 10));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), kTimeoutMs * 9 / 10) << "the queue was given up before the time-out";
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(serial.IsOpen()) << "the next send reopens the port";
    EXPECT_EQ(serial.PendingBytes(), 0);
}

TEST_F(SerialQueueTest, AReaderThatKeepsTakingGetsEveryByteInOrderAndNothingFails) {
    QSignalSpy failed(&serial, &Channel::SendFailed);
    const QByteArray all = SendAll();
    // Read slowly, 4 KiB at a time with a pause of a quarter of the time-out, so the whole takes
    // several time-outs: the port's progress keeps the queue alive.
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < all.size() && clock.elapsed() < 40 * kTimeoutMs) {
        got += pty.Read(kSendSize, 50);
        QTest::qWait(kTimeoutMs / 4);
    }
    EXPECT_GT(clock.elapsed(), 2 * kTimeoutMs);
    EXPECT_EQ(got.size(), all.size());
    EXPECT_TRUE(got == all) << "the queue reached the far end out of order or changed";
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_EQ(serial.PendingBytes(), 0);
}

TEST_F(SerialQueueTest, FlushAtTheEndReportsAQueueThatCannotBeWritten) {
    QSignalSpy failed(&serial, &Channel::SendFailed);
    SendAll();
    EXPECT_FALSE(serial.Flush());
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(serial.IsOpen());
}

TEST_F(SerialQueueTest, FlushWritesWhatThePortCanTake) {
    QSignalSpy failed(&serial, &Channel::SendFailed);
    ASSERT_EQ(serial.Send("?V\r").status, SendStatus::Sent);
    EXPECT_TRUE(serial.Flush());
    EXPECT_EQ(serial.PendingBytes(), 0);
    EXPECT_EQ(pty.Read(3), "?V\r");
    EXPECT_TRUE(failed.isEmpty());
}

/// Reads the far end of a pty on a thread of its own, up to `chunk` bytes at a time with a pause
/// after each, so the test thread can sit in a blocking close meanwhile.
class PacedReader {
public:
    PacedReader(int masterFd, qsizetype expected, int chunk, int pauseMs)
        : m_thread([=, this] {
              while (m_got.size() < expected && !m_stop) {
                  pollfd pfd{masterFd, POLLIN, 0};
                  if (::poll(&pfd, 1, 5) <= 0)
                      continue;
                  QByteArray buffer(chunk, Qt::Uninitialized);
                  const ssize_t n = ::read(masterFd, buffer.data(), size_t(chunk));
                  if (n > 0)
                      m_got.append(buffer.constData(), n);
                  std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
              }
              m_done = true;
          }) {}
    ~PacedReader() { Stop(); }
    /// What arrived; the reader has stopped.
    QByteArray Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_got;
    }
    /// What arrived once all that was expected did, or the time was up.
    QByteArray StopWhenDone(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!m_done && clock.elapsed() < timeoutMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Stop();
    }

private:
    QByteArray m_got;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A close right after a send (a switch, a product change, a dialog) writes what is queued first:
// a short message that the port has not yet taken, and a queue larger than the pty holds, taken
// while the close waits.
TEST_F(SerialQueueTest, CloseWritesWhatIsQueuedFirst) {
    QSignalSpy failed(&serial, &Channel::SendFailed);
    ASSERT_EQ(serial.Send("?V\r").status, SendStatus::Sent);
    serial.Close();
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(pty.Read(3), "?V\r");

    ASSERT_TRUE(serial.Open(pty.SlavePath()));
    PacedReader reader(pty.MasterFd(), qsizetype(kSends) * kSendSize, kSendSize, 0);
    const QByteArray all = SendAll();
    serial.Close();
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_TRUE(failed.isEmpty()) << "a queue the line took was reported as not sent";
    // The reader may still be taking the last bytes the port passed to the pty.
    const QByteArray got = reader.StopWhenDone(kWaitMs);
    EXPECT_EQ(got.size(), all.size());
    EXPECT_TRUE(got == all) << "the queue reached the far end out of order or changed";
}

// A line that stops taking bytes holds the close for the write time-out in all, never longer, even
// when it keeps taking a little now and then; what it did not take is reported once, and the far
// end has only a part of what was queued, in order.
TEST_F(SerialQueueTest, CloseGivesUpAfterTheWriteTimeOutInAllAndReportsWhatWasLeft) {
    struct Case {
        const char* what;
        int readerPauseMs; ///< 0: nobody reads at all
    };
    for (const Case& c : {Case{"nobody reads", 0}, Case{"a reader taking 256 bytes every 20 ms", 20}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(serial.IsOpen() || serial.Open(pty.SlavePath()));
        pty.Drain(50);
        QSignalSpy failed(&serial, &Channel::SendFailed);
        const QByteArray all = SendAll();
        std::unique_ptr<PacedReader> reader;
        if (c.readerPauseMs > 0)
            reader = std::make_unique<PacedReader>(pty.MasterFd(), all.size(), 256, c.readerPauseMs);
        QElapsedTimer clock;
        clock.start();
        serial.Close();
        const qint64 heldMs = clock.elapsed();
        EXPECT_GE(heldMs, kTimeoutMs) << "the queue was given up before the time-out";
        EXPECT_LT(heldMs, 2 * kTimeoutMs) << "the close held the thread past the time-out";
        EXPECT_EQ(failed.size(), 1);
        EXPECT_FALSE(serial.IsOpen());
        EXPECT_EQ(serial.PendingBytes(), 0);
        const QByteArray got = reader ? reader->Stop() + pty.Drain(100) : pty.Drain(100);
        EXPECT_LT(got.size(), all.size());
        EXPECT_TRUE(all.startsWith(got)) << "the far end got bytes out of order";
    }
}

} // namespace
