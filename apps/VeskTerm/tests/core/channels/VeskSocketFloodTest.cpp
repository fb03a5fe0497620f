#include "channels/VeskSocket.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

quint16 OpenOnFreePort(CVeskSocket& channel) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress))
            continue;
        const quint16 port = probe.localPort();
        probe.close();
        if (channel.Open(port, true))
            return port;
    }
    return 0;
}

/// Sends count datagrams "<sender> <n>\r" to 127.0.0.1:port, about 200,000 a second at most: far more
/// than the receive buffer holds while nobody reads, yet a pace one reader keeps up with on a busy machine.
void Flood(quint16 port, int sender, int count) {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int n = 0; n < count; ++n) {
        if (n % 20 == 0)
            ::usleep(100);
        const QByteArray datagram = QByteArray::number(sender) + ' ' + QByteArray::number(n) + '\r';
        // A full send queue is waited out; any other failure ends the flood (the test then counts).
        while (::sendto(s, datagram.constData(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                        sizeof to) != datagram.size())
            if (errno != EAGAIN && errno != ENOBUFS && errno != EINTR)
                return (void)::close(s);
    }
    ::close(s);
}

} // namespace

// Several senders flood the channel while its thread is busy elsewhere (as the window is while it
// draws). Every datagram must arrive, and each sender's datagrams in the order it sent them.
TEST(VeskSocketFlood, KeepsEveryDatagramOfSeveralSendersInOrderWhileTheOwnerIsBusy) {
    CVeskSocket channel;
    const quint16 port = OpenOnFreePort(channel);
    ASSERT_NE(port, 0);
    constexpr int kSenders = 3;
    constexpr int kPerSender = 5000;
    std::vector<std::vector<int>> seen(kSenders);
    int malformed = 0;
    QObject::connect(&channel, &CVeskSocket::DatagramReceived, [&](const UdpReceiveRecord& record) {
        const QList<QByteArray> parts = record.data.trimmed().split(' ');
        bool senderOk = false;
        bool numberOk = false;
        const int sender = parts.value(0).toInt(&senderOk);
        const int number = parts.value(1).toInt(&numberOk);
        if (parts.size() != 2 || !senderOk || !numberOk || sender < 0 || sender >= kSenders ||
            record.senderAddress != QLatin1String("127.0.0.1"))
            ++malformed;
        else
            seen[std::size_t(sender)].push_back(number);
    });

    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender)
        senders.emplace_back(Flood, port, sender, kPerSender);
    // The owner's thread does not look at the channel while the flood runs.
    for (std::thread& sender : senders)
        sender.join();
    QThread::msleep(100);

    const bool all = QTest::qWaitFor(
        [&] {
            std::size_t total = 0;
            for (const auto& numbers : seen)
                total += numbers.size();
            return total + std::size_t(malformed) >= std::size_t(kSenders * kPerSender);
        },
        20000);
    EXPECT_TRUE(all);
    EXPECT_EQ(malformed, 0);
    for (int sender = 0; sender < kSenders; ++sender) {
        const std::vector<int>& numbers = seen[std::size_t(sender)];
        ASSERT_EQ(numbers.size(), std::size_t(kPerSender)) << "sender " << sender;
        for (int n = 0; n < kPerSender; ++n)
            ASSERT_EQ(numbers[std::size_t(n)], n) << "sender " << sender;
    }
}

// Closing while datagrams wait to be delivered delivers nothing more, and the channel opens again
// on the same port and receives at once.
TEST(VeskSocketFlood, CloseDuringAFloodStopsDeliveryAndReopenReceives) {
    CVeskSocket channel;
    const quint16 port = OpenOnFreePort(channel);
    ASSERT_NE(port, 0);
    int delivered = 0;
    QObject::connect(&channel, &CVeskSocket::DatagramReceived, [&](const UdpReceiveRecord&) {
        if (++delivered == 10)
            channel.Close();
    });
    Flood(port, 0, 2000);
    QThread::msleep(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered >= 10; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(delivered, 10);
    EXPECT_FALSE(channel.IsOpen());

    ASSERT_TRUE(channel.Open(port, true));
    QUdpSocket peer;
    ASSERT_EQ(peer.writeDatagram("again\r", QHostAddress::LocalHost, port), 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered == 11; }, 5000));
}

// What waits for the owner's thread is bounded: with the owner busy, the datagrams beyond the bound
// are dropped and counted, the first ones kept, in order. The loss is reported at the first delivery
// after it, and a loss that goes on within the next second is reported once that second is over.
TEST(VeskSocketFlood, BeyondTheQueueBoundDatagramsAreDroppedCountedAndReportedOncePerSecond) {
    constexpr int kSize = 16;
    constexpr int kKept = 100;
    CVeskSocket channel;
    channel.SetQueueLimit(kKept * (kSize + CVeskSocket::kRecordCost));
    const quint16 port = OpenOnFreePort(channel);
    ASSERT_NE(port, 0);
    std::vector<int> seen;
    QObject::connect(&channel, &CVeskSocket::DatagramReceived,
                     [&](const UdpReceiveRecord& record) { seen.push_back(record.data.trimmed().toInt()); });
    std::vector<qint64> reports;
    QElapsedTimer sinceFirstReport;
    QObject::connect(&channel, &CVeskSocket::DatagramsDropped, [&](qint64 count) {
        if (reports.empty())
            sinceFirstReport.start();
        reports.push_back(count);
    });
    QUdpSocket peer;
    const auto burst = [&](int from, int count) {
        for (int n = from; n < from + count; ++n) {
            const QByteArray datagram = QByteArray::number(n).rightJustified(kSize - 1, ' ') + '\r';
            ASSERT_EQ(peer.writeDatagram(datagram, QHostAddress::LocalHost, port), kSize);
            if (n % 50 == 0)
                QThread::usleep(200); // the system's buffer never overflows: only the bound drops
        }
    };

    burst(0, 2000);
    QThread::msleep(300); // the reader has taken everything; the owner has not looked yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 5000)) << "the loss was reported";
    ASSERT_EQ(seen.size(), std::size_t(kKept));
    for (int n = 0; n < kKept; ++n)
        ASSERT_EQ(seen[std::size_t(n)], n);
    EXPECT_EQ(reports, std::vector<qint64>({2000 - kKept}));

    // More loss at once: held until a second has passed since the first report.
    burst(2000, 2000);
    QThread::msleep(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 5000)) << "the second loss was reported";
    EXPECT_GE(sinceFirstReport.elapsed(), CVeskSocket::kDropReportMs - 50);
    EXPECT_EQ(seen.size(), std::size_t(2 * kKept));
    EXPECT_EQ(reports[0] + reports[1], 4000 - 2 * kKept);
    QTest::qWait(1500);
    EXPECT_EQ(reports.size(), 2u) << "nothing more was lost";
}
