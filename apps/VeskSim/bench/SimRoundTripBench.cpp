// The terminal's session sends 10,000 commands to the real VeskSim program, each after the reply to
// the one before, over the simulator's pseudo-terminal and over loopback UDP. Reports commands per
// second and the longest wait for a reply.
#include "RoundTripSupport.h"

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/LogDocument.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kCommands = 10000;
// Limit for a single reply, not for the whole run.
constexpr int kReplyTimeoutMs = 2000;

void BM_CommandsToSimulator(benchmark::State& state) {
    const bool overUdp = state.range(0) == 1;
    Simulator sim;
    if (!sim.Start()) {
        state.SkipWithError("VeskSim did not start");
        return;
    }
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("bench.conf")));
    SilentPrompter prompter;
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    TerminalSession session(prompter, std::move(channels));
    // Counts the simulator's "R" replies as the log receives them (the command sent holds no R).
    qsizetype replies = 0;
    const LogDocument& log = session.LogDoc();
    // Scans only the text from the appended position to the end, so each character is counted
    // once: with 120 characters and from at 100, the last 20 are searched.
    QObject::connect(&log, &LogDocument::Appended, [&](qsizetype from) {
        replies += log.Store().Mid(from, log.Store().Size() - from).count(QLatin1Char('R'));
    });
    session.Settings().localUdpPort = 0;
    // Each capital R in the log counts as a reply, so the log settings must keep replies readable
    // as text and add no other text with an R in it.
    session.Settings().logMode = LogAscii;
    session.Settings().showDetails = false;
    session.Probe(sim.serialPath);
    session.ChooseStartupProduct();
    session.SelectProductByName(QStringLiteral("Sonnet"));
    session.OpenStoredConnection();
    if (overUdp) {
        session.Settings().productIpAddress = QStringLiteral("127.0.0.1");
        session.SwitchConnection(Ethernet);
        // Has to follow the choice of product, which sets the port from the catalogue instead of
        // the one the simulator picked.
        session.Settings().productUdpPort = sim.udpPort;
    }
    if (session.Settings().connection != (overUdp ? Ethernet : Serial)) {
        state.SkipWithError("the terminal could not open the connection");
        return;
    }

    qint64 longestReplyNs = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Starts again for each iteration, because the loop below compares the count with the
        // command's index.
        replies = 0;
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < kCommands; ++i) {
            QElapsedTimer reply;
            reply.start();
            session.SendCommand("PL", true);
            // Command i is answered once the count reaches i + 1: for i = 0 the loop runs until
            // replies is 1. The events processed here are what bring the reply into the log.
            while (replies <= i && reply.elapsed() < kReplyTimeoutMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            longestReplyNs = std::max(longestReplyNs, reply.nsecsElapsed());
            // Stops at the first missing reply, since every later command would be compared with a
            // count that is one short.
            if (replies <= i) {
                state.SkipWithError("a reply did not come within 2 s");
                return;
            }
        }
        // Added only for a complete iteration, so the rate is always based on full sets of 10,000
        // commands.
        seconds += double(wall.nsecsElapsed()) / 1e9;
    }
    state.counters["commands_per_s"] = double(kCommands) * double(state.iterations()) / seconds;
    state.counters["longest_reply_ms"] = double(longestReplyNs) / 1e6;
    state.counters["replies"] = double(replies);
}

} // namespace

// One iteration per connection, 0 for the pty and 1 for UDP, is already 10,000 samples. Wall time
// counts the wait for the other process.
BENCHMARK(BM_CommandsToSimulator)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("udp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char** argv) {
    // The application object must exist before the benchmarks run, as they depend on its event
    // processing.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
