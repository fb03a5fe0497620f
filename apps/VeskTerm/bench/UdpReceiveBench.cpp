// A peer on 127.0.0.1 sends 20,000 datagrams of 64 bytes to a terminal session on Ethernet, as fast
// as the session takes them, and the session logs each one. Reports datagrams per second and the
// longest time the event loop was kept from turning.
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/Prompter.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int kDatagrams = 20000;
constexpr int kDatagramSize = 64;
// The peer keeps at most this many datagrams ahead of the session, well inside the socket's receive
// buffer even at the system's default size, so none is dropped by the kernel.
constexpr int kWindow = 256;
constexpr qint64 kMaxStallMs = 100;

class SilentPrompter : public Prompter {
public:
    Answer Show(const Prompt&) override { return Answer::Ok; }
};

/// A pseudo-terminal for the start-up probe, so it never touches the machine's real serial ports.
class ProbePty {
public:
    ProbePty() {
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
    }
    ~ProbePty() {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    QString Path() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

quint16 FreeUdpPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress))
        return 0;
    return probe.localPort();
}

/// Sends the datagrams from its own thread with a plain socket, never more than kWindow ahead.
void RunPeer(quint16 port, const std::atomic<int>& logged, std::atomic<bool>& failed) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray payload(kDatagramSize, 'x');
    payload[kDatagramSize - 1] = '\r';
    for (int i = 0; i < kDatagrams; ++i) {
        while (i - logged.load(std::memory_order_acquire) >= kWindow)
            std::this_thread::yield();
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        std::copy(number.begin(), number.end(), payload.begin());
        if (::sendto(fd, payload.constData(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) != kDatagramSize) {
            failed = true;
            break;
        }
    }
    ::close(fd);
}

void BM_UdpReceiveAndLog(benchmark::State& state) {
    QTemporaryDir dir;
    ProbePty pty;
    SettingsStore store(dir.filePath(QStringLiteral("bench.conf")));
    SilentPrompter prompter;

    double totalSeconds = 0;
    qint64 worstStallMs = 0;
    qsizetype headers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(store);
        TerminalSession session(prompter, std::move(channels));
        session.Settings().localUdpPort = FreeUdpPort();
        session.Probe(pty.Path());
        session.ChooseStartupProduct();
        session.SelectProductByName(QStringLiteral("Sonnet"));
        session.SwitchConnection(Ethernet);
        if (!session.UdpChannel().IsOpen()) {
            state.SkipWithError("could not open the UDP channel");
            return;
        }
        session.ClearLog();

        std::atomic<int> logged{0};
        std::atomic<bool> peerFailed{false};
        QObject::connect(&session.UdpChannel(), &CVeskSocket::DatagramReceived,
                         [&] { logged.fetch_add(1, std::memory_order_release); });

        QEventLoop loop;
        QElapsedTimer sinceTick;
        qint64 stallMs = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stallMs = std::max(stallMs, sinceTick.restart());
            if (logged.load() >= kDatagrams || peerFailed)
                loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        state.ResumeTiming();

        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        ticker.start();
        std::thread peer(RunPeer, quint16(session.Settings().localUdpPort), std::cref(logged),
                         std::ref(peerFailed));
        loop.exec();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        ticker.stop();
        // Release the peer if the loop gave up early.
        logged.store(kDatagrams + kWindow);
        peer.join();

        state.PauseTiming();
        totalSeconds += seconds;
        worstStallMs = std::max(worstStallMs, stallMs);
        headers = session.LogText().count(QStringLiteral("Received ("));
        const char* error = nullptr;
        if (peerFailed)
            error = "the peer could not send";
        else if (headers != kDatagrams)
            error = "not every datagram was logged";
        else if (stallMs >= kMaxStallMs)
            error = "the event loop stalled for 100 ms or more";
        if (error) {
            std::fprintf(stderr, "%s: %lld logged, longest stall %lld ms\n", error,
                         static_cast<long long>(headers), static_cast<long long>(stallMs));
            state.SkipWithError(error);
            break; // the library allows no more timing calls after an error
        }
        state.ResumeTiming();
    }
    state.counters["datagrams_per_s"] = double(kDatagrams) * double(state.iterations()) / totalSeconds;
    state.counters["max_stall_ms"] = double(worstStallMs);
    state.counters["logged"] = double(headers);
}

} // namespace

BENCHMARK(BM_UdpReceiveAndLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
