// The script engine drives the terminal's session through 1,000 send/expect round trips against the
// real VeskSim program, over the simulator's pseudo-terminal and over loopback UDP. Reports commands
// per second and the longest step (from a send to the expected reply).
#include "RoundTripSupport.h"

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/Script.h"
#include "session/ScriptRunner.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kRoundTrips = 1000;

// Writes the script as text and parses it once, so parsing is not timed. Each round is two lines,
// 2,000 in all, and a reply may take 2,000 ms before its expect step gives up.
std::vector<ScriptStep> RoundTrips() {
    QByteArray text;
    for (int i = 0; i < kRoundTrips; ++i)
        text += "send \"PL\" h0D\nexpect \"R\" h0D timeout 2000\n";
    return Script::Parse(text, QStringLiteral("bench")).steps;
}

void BM_ScriptRoundTrips(benchmark::State& state) {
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
    session.Settings().localUdpPort = 0;
    session.Probe(sim.serialPath);
    session.ChooseStartupProduct();
    session.SelectProductByName(QStringLiteral("Sonnet"));
    session.OpenStoredConnection();
    if (overUdp) {
        session.Settings().productIpAddress = QStringLiteral("127.0.0.1");
        session.SwitchConnection(Ethernet);
        // The simulator picked its port at run time, while choosing the product sets the
        // catalogue's port, so this has to come after SelectProductByName.
        session.Settings().productUdpPort = sim.udpPort;
    }
    // The connection setting tells whether the opening above worked; without this check a failed
    // switch to Ethernet would measure the serial line.
    if (session.Settings().connection != (overUdp ? Ethernet : Serial)) {
        state.SkipWithError("the terminal could not open the connection");
        return;
    }

    const std::vector<ScriptStep> steps = RoundTrips();
    ScriptRunner runner(session);
    QElapsedTimer step;
    qint64 longestStepNs = 0;
    int got = 0;
    // Times each round trip from the runner's own report lines: "sent" restarts the clock and
    // "got" reads it. The longest time is kept over all iterations, while the count of replies
    // starts again with each one.
    QObject::connect(&runner, &ScriptRunner::StepReported, [&](const QString& line) {
        if (line.startsWith(QLatin1String("sent"))) {
            step.start();
        } else if (line.startsWith(QLatin1String("got"))) {
            longestStepNs = std::max(longestStepNs, step.nsecsElapsed());
            ++got;
        }
    });
    double seconds = 0;
    for (auto _ : state) {
        got = 0;
        ScriptRunner::Outcome outcome = ScriptRunner::Outcome::Stopped;
        QEventLoop loop;
        // The loop is the context object, so the connection ends with it. Otherwise a later
        // iteration would also call this lambda, whose references to outcome and loop would be
        // dead by then.
        QObject::connect(&runner, &ScriptRunner::Finished, &loop, [&](ScriptRunner::Outcome o) {
            outcome = o;
            loop.quit();
        });
        QElapsedTimer wall;
        wall.start();
        // Started from inside the running loop: a quit that came before exec would be lost and the
        // loop would not end.
        QTimer::singleShot(0, &runner, [&] { runner.Start(steps); });
        loop.exec();
        seconds += double(wall.nsecsElapsed()) / 1e9;
        if (outcome != ScriptRunner::Outcome::Done) {
            state.SkipWithError(outcome == ScriptRunner::Outcome::TimedOut ? "a reply did not come within 2 s"
                                                                           : "a message was not sent");
            return;
        }
    }
    // Averages over the iterations: 3 of 1,000 commands in 1.5 s in total give 2,000 per second.
    state.counters["commands_per_s"] = double(kRoundTrips) * double(state.iterations()) / seconds;
    state.counters["longest_step_ms"] = double(longestStepNs) / 1e6;
    state.counters["replies"] = double(got);
}

} // namespace

// Argument 0 runs over the pty, 1 over UDP. Real time is used because the simulator works in
// another process, whose share this process's CPU time would miss.
BENCHMARK(BM_ScriptRoundTrips)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("udp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
