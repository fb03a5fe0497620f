// Waits and time limits of the real program, measured where they matter: at the line. A thread of the
// test's own notes when each byte reaches the pty's master or a datagram the listening socket, and when
// the program's outcome line reaches its stderr.
#include "app/VeskTermApp.h"
#include "catalogue/ProductInfo.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

/// Notes, on a thread of its own, when bytes arrive on each descriptor (a pty's master, a UDP socket,
/// a pipe). The thread waits in poll() and, where the system allows it (root), at a real-time
/// priority, so that its own delay in seeing bytes stays well under a millisecond on a busy machine.
class ArrivalRecorder {
public:
    struct Arrival {
        size_t source;
        Clock::time_point at;
        QByteArray bytes;
    };

    /// holdMs: the first descriptor is not read for that long, as a line that takes nothing: what
    /// the program sends meanwhile waits in its queue.
    explicit ArrivalRecorder(std::vector<int> descriptors, int holdMs = 0)
        : m_descriptors(std::move(descriptors)),
          m_holdUntil(Clock::now() + std::chrono::milliseconds(holdMs)) {
        m_stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        m_thread = std::thread([this] { Run(); });
    }
    ~ArrivalRecorder() { Stop(); }

    /// Ends the recording; what arrived until then.
    std::vector<Arrival> Stop() {
        if (m_thread.joinable()) {
            const quint64 one = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_stop, &one, sizeof one);
            m_thread.join();
            ::close(m_stop);
        }
        return m_arrivals;
    }

    /// When the byte at index `at` (from 0) of everything the source received had arrived; each
    /// datagram counts as its bytes.
    static std::optional<Clock::time_point> ByteArrival(const std::vector<Arrival>& arrivals, size_t source,
                                                        qsizetype at) {
        qsizetype seen = 0;
        for (const Arrival& arrival : arrivals) {
            if (arrival.source != source)
                continue;
            seen += arrival.bytes.size();
            if (seen > at)
                return arrival.at;
        }
        return std::nullopt;
    }
    static QByteArray All(const std::vector<Arrival>& arrivals, size_t source) {
        QByteArray all;
        for (const Arrival& arrival : arrivals)
            if (arrival.source == source)
                all += arrival.bytes;
        return all;
    }

private:
    void Run() {
        sched_param priority{};
        priority.sched_priority = 1;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority); // refused without the right: fine
        std::vector<pollfd> waits;
        for (int fd : m_descriptors)
            waits.push_back({fd, POLLIN, 0});
        waits.push_back({m_stop, POLLIN, 0});
        const int first = waits.front().fd;
        bool holding = Clock::now() < m_holdUntil;
        if (holding)
            waits.front().fd = -1;
        for (;;) {
            const int timeout =
                holding
                    ? int(std::chrono::ceil<std::chrono::milliseconds>(m_holdUntil - Clock::now()).count())
                    : -1;
            if (::poll(waits.data(), nfds_t(waits.size()), std::max(timeout, holding ? 0 : -1)) < 0)
                continue;
            if (holding && Clock::now() >= m_holdUntil) {
                holding = false;
                waits.front().fd = first;
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (waits.back().revents != 0)
                return;
            for (size_t i = 0; i + 1 < waits.size(); ++i) {
                if (waits[i].revents == 0)
                    continue;
                char buffer[65536];
                const ssize_t got = ::read(waits[i].fd, buffer, sizeof buffer);
                if (got > 0)
                    m_arrivals.push_back({i, now, QByteArray(buffer, got)});
                else if (got == 0 || (waits[i].revents & (POLLHUP | POLLERR)))
                    waits[i].fd = -1; // the pipe's writer ended, or the pty's slave is gone
            }
        }
    }

    std::vector<int> m_descriptors;
    Clock::time_point m_holdUntil;
    int m_stop = -1;
    std::thread m_thread;
    std::vector<Arrival> m_arrivals; ///< written by the thread until Stop joins it
};

enum class Step { Wait, TimeLimit };
enum class Line { Pty, Udp };

struct TimingCase {
    const char* name;
    Step step;
    int ms;
    Line line;
    /// How long the line takes nothing at first; the sends before the step are then 30 of 1023
    /// bytes, more than the pty holds, so the last of them waits in the program's queue meanwhile.
    int holdMs = 0;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptTiming : public ::testing::TestWithParam<TimingCase> {};

// A wait leaves at least its time between the last byte of the send before it reaching the line and
// the first byte of the next; an expect's limit ends at least its time after its send reached the
// line. Neither is far longer: a loaded machine gets a second.
TEST_P(ScriptTiming, WaitsAndTimeLimitsAreNeverShortAtTheLine) {
    const TimingCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    // A plain socket: nothing in this thread may take its datagrams before the recorder does.
    const int listener = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    const auto closeListener = qScopeGuard([listener] { ::close(listener); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const quint16 listenerPort = ntohs(address.sin_port);
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("CheckUpdateOnLaunch", 0);
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("Connection", 1);
        store.WriteString("Protocol", "Pioneer");
        store.WriteString("ProductIPAddress", "127.0.0.1");
        store.WriteDword("ProductUDPPort", listenerPort);
        store.WriteDword("LocalUDPPort", 0);
        ASSERT_TRUE(store.EndBatch());
    }
    QByteArray first = "first\r";
    QStringList sends = {"-Send", "\"first\" h0D"};
    if (c.holdMs > 0) {
        const QByteArray block(1023, 'x');
        first.clear();
        sends.clear();
        for (int i = 0; i < 30; ++i) {
            first += block;
            sends << "-Send"
                  << "\"" + block + "\"";
        }
    }
    const QStringList connection =
        c.line == Line::Pty ? QStringList{"-Serial", pty.SlavePath()} : QStringList{"-Ethernet", "127.0.0.1"};
    const QString ms = QString::number(c.ms);
    const QStringList steps =
        sends + (c.step == Step::Wait ? QStringList{"-Wait", ms, "-Send", "\"second\" h0D"}
                                      : QStringList{"-Timeout", ms, "-Expect", "\"Never\""});

    int stderrPipe[2];
    ASSERT_EQ(::pipe2(stderrPipe, O_CLOEXEC), 0);
    const int lineFd = c.line == Line::Pty ? pty.MasterFd() : listener;
    ArrivalRecorder recorder({lineFd, stderrPipe[0]}, c.holdMs);
    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings));
    const int writeEnd = stderrPipe[1];
    program.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
    program.start(QStringLiteral(VESKTERM_BINARY), connection + steps);
    ::close(stderrPipe[1]);
    ASSERT_TRUE(program.waitForStarted());
    const bool ended = program.waitForFinished(30000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the run did not end";
    // The program has ended: whatever it wrote is there, and the pipe's end is seen at once.
    QThread::msleep(100);
    const std::vector<ArrivalRecorder::Arrival> arrivals = recorder.Stop();
    ::close(stderrPipe[0]);
    const QByteArray onTheLine = ArrivalRecorder::All(arrivals, 0);
    const QByteArray err = ArrivalRecorder::All(arrivals, 1);

    const std::optional<Clock::time_point> firstSent =
        ArrivalRecorder::ByteArrival(arrivals, 0, first.size() - 1);
    ASSERT_TRUE(firstSent) << "the first send never reached the line: " << err.toStdString();
    std::optional<Clock::time_point> after;
    if (c.step == Step::Wait) {
        EXPECT_EQ(program.exitCode(), CVeskTermApp::kExitEverythingSent) << err.toStdString();
        EXPECT_EQ(onTheLine, first + "second\r");
        after = ArrivalRecorder::ByteArrival(arrivals, 0, first.size());
    } else {
        EXPECT_EQ(program.exitCode(), CVeskTermApp::kExitExpectTimedOut) << err.toStdString();
        EXPECT_EQ(onTheLine, first);
        const qsizetype line =
            err.indexOf("VeskTerm: timed out waiting for Never (" + ms.toUtf8() + " ms)\n");
        ASSERT_GE(line, 0) << err.toStdString();
        after = ArrivalRecorder::ByteArrival(arrivals, 1, line);
    }
    ASSERT_TRUE(after) << err.toStdString();
    // The line of the send before the step comes once its bytes went out, not when they were queued:
    // with the line held, only after it took bytes again. (The pty hands written bytes on to its master
    // a little later, so the last byte itself may be seen just after the line.)
    const qsizetype stepLine = err.indexOf(c.step == Step::Wait ? "VeskTerm: wait " : "VeskTerm: timed out");
    const qsizetype sentLine = err.lastIndexOf("VeskTerm: sent ", stepLine);
    ASSERT_GE(sentLine, 0) << err.toStdString();
    EXPECT_GE(*ArrivalRecorder::ByteArrival(arrivals, 1, sentLine),
              *ArrivalRecorder::ByteArrival(arrivals, 0, 0));
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(*after - *firstSent);
    RecordProperty("gap_us", std::to_string(gap.count()));
    // The gap is seen from the far side: a pty hands written bytes to its master through a kernel
    // worker, which a loaded machine may run a few milliseconds late, so the first send's last byte can
    // be seen late and the gap short by that much. A coarse timer is 5 % early: 50 and 75 ms in the
    // longer rows.
    constexpr qint64 kDeliveryJitterUs = 5000;
    EXPECT_GE(gap.count(), qint64(c.ms) * 1000 - kDeliveryJitterUs) << "only " << gap.count() << " us";
    EXPECT_LT(gap.count(), qint64(c.ms + 1000) * 1000) << gap.count() << " us";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptTiming,
    ::testing::Values(TimingCase{"Wait200OnThePty", Step::Wait, 200, Line::Pty},
                      TimingCase{"Wait1000OnThePty", Step::Wait, 1000, Line::Pty},
                      TimingCase{"Wait1500OnThePty", Step::Wait, 1500, Line::Pty},
                      TimingCase{"TimeLimit200OnThePty", Step::TimeLimit, 200, Line::Pty},
                      TimingCase{"TimeLimit1000OnThePty", Step::TimeLimit, 1000, Line::Pty},
                      TimingCase{"TimeLimit1500OnThePty", Step::TimeLimit, 1500, Line::Pty},
                      TimingCase{"Wait200OverUdp", Step::Wait, 200, Line::Udp},
                      TimingCase{"Wait1000OverUdp", Step::Wait, 1000, Line::Udp},
                      TimingCase{"Wait1500OverUdp", Step::Wait, 1500, Line::Udp},
                      TimingCase{"TimeLimit200OverUdp", Step::TimeLimit, 200, Line::Udp},
                      TimingCase{"TimeLimit1000OverUdp", Step::TimeLimit, 1000, Line::Udp},
                      TimingCase{"TimeLimit1500OverUdp", Step::TimeLimit, 1500, Line::Udp},
                      TimingCase{"Wait200AfterSendsTheHeldLineQueued", Step::Wait, 200, Line::Pty, 1000},
                      TimingCase{"TimeLimit200AfterSendsTheHeldLineQueued", Step::TimeLimit, 200, Line::Pty,
                                 1000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
