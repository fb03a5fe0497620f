#include "SimProduct.h"
#include "SimServer.h"
#include "catalogue/ProductInfo.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

std::unique_ptr<ProductInfo> Product(const char* name) {
    for (auto& product : BuildCatalogue())
        if (product->displayName == QLatin1String(name))
            return std::move(product);
    ADD_FAILURE() << name;
    return nullptr;
}

} // namespace

// A peer that sends its next command the moment a reply lands keeps a datagram arriving while the
// server is still finishing its turn. Every command must still be answered: a reply that never comes
// is a datagram left unread in the server's socket.
TEST(SimServerUdp, AnswersEveryCommandOfATightSendAndWaitLoop) {
    const auto info = Product("Sonnet");
    ASSERT_TRUE(info);
    SimProduct product(*info);
    QString traffic;
    QTextStream out(&traffic);
    SimServer server(product, out, false);
    QString error;
    const quint16 port = server.OpenUdp(QHostAddress::LocalHost, 0, &error);
    ASSERT_NE(port, 0) << error.toStdString();

    constexpr int kCommands = 50000;
    std::atomic<int> answered{0};
    std::atomic<bool> finished{false};
    std::thread peer([&] {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const timeval wait{2, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < kCommands; ++i) {
            if (::sendto(s, "PL\r", 3, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) != 3)
                break;
            char reply[64];
            const ssize_t n = ::recv(s, reply, sizeof reply, 0);
            if (n != 2 || reply[0] != 'R' || reply[1] != '\r')
                break;
            ++answered;
        }
        ::close(s);
        finished = true;
    });
    // The peer gives up after 2 s without a reply, so this loop always ends.
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (finished)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    peer.join();
    EXPECT_EQ(answered.load(), kCommands);
}
