// How long the window's event loop is kept from turning under two faults the tests guard against:
// a flood of malformed VeskNet frames on the local UDP port, and big sends to a serial peer that
// never reads. The tests judge only a freeze; these are the figures (longest gap between two ticks
// of a 5 ms timer, CPU share of the flood).
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/Prompter.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "wire/VeskNetFrame.h"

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
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

class SilentPrompter : public Prompter {
public:
    Answer Show(const Prompt&) override { return Answer::Ok; }
};

/// A pseudo-terminal whose far end nobody reads: the session's serial port.
class Pty {
public:
    Pty() {
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
    }
    ~Pty() {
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

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

/// A session on real channels, its serial port on the pty, its own settings file.
struct Session {
    explicit Session(const QString& pty) : store(dir.filePath(QStringLiteral("bench.conf"))) {
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        session->Settings().localUdpPort = FreeUdpPort();
        session->Probe(pty);
        session->ChooseStartupProduct();
    }
    QTemporaryDir dir;
    SettingsStore store;
    SilentPrompter prompter;
    std::unique_ptr<TerminalSession> session;
};

/// Ticks every 5 ms and keeps the longest gap between two ticks.
class GapMeter {
public:
    GapMeter() {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_since.start();
        m_ticker.start();
    }
    qint64 LongestMs() const { return m_longest; }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

std::vector<QByteArray> MalformedFrames() {
    const QByteArray valid = VeskNet::Encode("?V status\r");
    QByteArray badChecksum = valid;
    badChecksum[badChecksum.size() - 2] = char(badChecksum.at(badChecksum.size() - 2) + 1);
    return {badChecksum,
            VeskNet::Encode("?V status"),
            QByteArray("\xF1\xF2"),
            QByteArray("\xF1\x01\x04\xFF\xF2"),
            "\xF1\x01\x04" + QByteArray(CVeskSocket::kMaxDatagramSize, 'A') + "\xF2",
            "\xF1" + QByteArray(1000, '\xFE') + "\xF2"};
}

// Three threads send malformed frames to the session's local port for 1.5 s.
void BM_MalformedFlood(benchmark::State& state) {
    Pty pty;
    qint64 worstGapMs = 0;
    double sentTotal = 0;
    double cpuShare = 0;
    for (auto _ : state) {
        Session s(pty.Path());
        s.session->SelectProductByName(QStringLiteral("Sonnet"));
        s.session->SwitchConnection(Ethernet);
        if (!s.session->UdpChannel().IsOpen()) {
            state.SkipWithError("could not open the UDP channel");
            return;
        }
        const quint16 port = quint16(s.session->Settings().localUdpPort);
        std::atomic<int> running{3};
        std::atomic<long> sent{0};
        std::vector<std::thread> flood;
        const double cpuBefore = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        GapMeter gaps;
        for (int t = 0; t < 3; ++t)
            flood.emplace_back([&] {
                const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(port);
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                const std::vector<QByteArray> frames = MalformedFrames();
                QElapsedTimer floodTime;
                floodTime.start();
                for (size_t i = 0; floodTime.elapsed() < 1500; ++i) {
                    const QByteArray& frame = frames[i % frames.size()];
                    if (::sendto(fd, frame.constData(), size_t(frame.size()), 0,
                                 reinterpret_cast<sockaddr*>(&to), sizeof to) == frame.size())
                        ++sent;
                }
                ::close(fd);
                --running;
            });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (running.load() == 0)
                loop.quit();
        });
        poll.start(10);
        loop.exec();
        for (std::thread& sender : flood)
            sender.join();
        // The receiving thread's share: the flood threads' own sending is counted too, so this is an
        // upper bound of what the window spent.
        cpuShare = std::max(cpuShare, (CpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0));
        worstGapMs = std::max(worstGapMs, gaps.LongestMs());
        sentTotal += double(sent.load());
    }
    state.counters["longest_gap_ms"] = double(worstGapMs);
    state.counters["datagrams_per_run"] = sentTotal / double(state.iterations());
    state.counters["process_cpu_share"] = cpuShare;
}

// Twenty sends of 4 KiB, one every 10 ms, to a pty nobody reads, until the write time-out reports the
// stalled queue.
void BM_SendsToAPeerThatNeverReads(benchmark::State& state) {
    qint64 worstGapMs = 0;
    for (auto _ : state) {
        Pty pty;
        Session s(pty.Path());
        s.session->SelectProductByName(QStringLiteral("Gigue"));
        s.session->OpenStoredConnection();
        if (!s.session->SerialPort().IsOpen()) {
            state.SkipWithError("could not open the pty");
            return;
        }
        s.session->SerialPort().SetWriteTimeout(1500);
        int sent = 0;
        QTimer sender;
        sender.setInterval(10);
        QObject::connect(&sender, &QTimer::timeout, [&] {
            if (sent < 20)
                s.session->SendCommand(QByteArray(4096, char('a' + sent++)), false);
        });
        QEventLoop loop;
        QObject::connect(s.session.get(), &TerminalSession::Failed, &loop, &QEventLoop::quit);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        GapMeter gaps;
        sender.start();
        loop.exec();
        worstGapMs = std::max(worstGapMs, gaps.LongestMs());
    }
    state.counters["longest_gap_ms"] = double(worstGapMs);
}

} // namespace

BENCHMARK(BM_MalformedFlood)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SendsToAPeerThatNeverReads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
