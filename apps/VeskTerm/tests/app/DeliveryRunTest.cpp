// Unattended runs of the real program that must deliver what they accepted, or say that they did not:
// queued serial bytes across a switch, a product change or the end of the run; a stdout that closes or
// fills up; a run ended by SIGTERM. Each row runs in a private network namespace, where a helper holds
// the product's VeskNet port 2639 on 127.0.0.1, so the table shows what each side received: the two
// ptys, the UDP port and stdout, with the status and stderr.
#include "app/VeskTermApp.h"
#include "catalogue/ProductInfo.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include <csignal>
#include <sys/types.h>

namespace {

// Binds UDP 127.0.0.1:port, says "ready", then prints every datagram it receives.
const char* const kUdpHelper = R"(
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((sys.argv[1], int(sys.argv[2])))
print('ready', flush=True)
while True:
    data = s.recv(65536)
    print('RECEIVED ' + data.decode('latin-1').encode('unicode_escape').decode(), flush=True)
)";

// lo up, the UDP helper bound, then the program ("$@") with its stdout where the row says (a file,
// /dev/full, or `head -c 3`, which closes its input as soon as it has printed); its pid and status
// go to files, so the test can signal it and read its status past the pipe.
const char* const kHarness = R"(
ip link set lo up || exit 90
/usr/bin/python3 -c "$UDP_HELPER" 127.0.0.1 2639 > "$HEARD" 2>&1 &
helper=$!
i=0
while ! grep -q ready "$HEARD" 2>/dev/null; do
    sleep 0.05; i=$((i+1)); [ $i -gt 200 ] && exit 91
done
if [ "$STDOUT_TO" = head ]; then
    { "$@" & echo $! > "$PID_FILE"; wait $!; echo $? > "$STATUS_FILE"; } |
        { head -c 3 > "$OUT"; exec 0<&-; : > "$HEAD_DONE"; }
else
    "$@" > "$STDOUT_TO" & echo $! > "$PID_FILE"; wait $!; echo $? > "$STATUS_FILE"
fi
kill $helper
wait $helper 2>/dev/null
exit 0
)";

enum class Stdout { File, Full, Head };

/// What the test does while the program runs, in order.
struct PeerStep {
    enum Kind {
        ReadAtP,      ///< wait until these bytes arrived at P
        WriteAtP,     ///< the product answers
        WaitHeadDone, ///< `head -c 3` has printed and closed its end of the pipe
        Terminate,    ///< SIGTERM to the program
    } kind;
    QByteArray bytes{};
};

/// The two ptys a row can name: P, and OTHER, the port stored in the settings.
struct Ports {
    QString p;
    QString other;
};

struct Row {
    const char* name;
    /// The command line; a script file, when the row has one, is at `script`.
    std::function<QStringList(const Ports&, const QString& script)> arguments;
    std::function<QByteArray(const Ports&)> script{};
    Stdout stdoutTo = Stdout::File;
    std::vector<PeerStep> peer{};
    // What each side received, as anchored patterns (bytes as Latin-1).
    QString atP;
    QString atOther;
    QString heardUdp{}; ///< the helper's "RECEIVED ..." lines
    QByteArray onStdout{};
    int status;
    QStringList stderrOnce{}; ///< lines that stderr holds exactly once
    QStringList stderrNever{};
    bool savesP = true; ///< the run ended by saving the settings, with P as the port
};

// Test names and failure lines show the row's name, not its bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

const QString kTime = QStringLiteral("[0-2]\\d:[0-5]\\d:[0-5]\\dTI\r");
const QString kStdoutClosed = QStringLiteral("VeskTerm: stdout closed: received bytes are no longer printed");
const QString kNotWritten = QStringLiteral("VeskTerm: Message not sent! Unable to write to selected port!");

// The script of a shift change: a product change and a switch to Ethernet right after each send.
QByteArray ShiftChange(const Ports& ports, const QByteArray& tail) {
    return "serial " + ports.p.toUtf8() +
           "\n"
           "send \"FIRST\" h0D\n"
           "product Lantern\n"
           "send \"SECOND\" h0D\n"
           "ethernet 127.0.0.1\n" +
           tail;
}

QStringList RunScript(const Ports&, const QString& script) {
    return {"-Script", script};
}

// A reply of six bytes of which `head -c 3` prints three, then a second reply after it has gone.
const std::vector<PeerStep> kTwoReplies = {
    {PeerStep::ReadAtP, "A"}, {PeerStep::WriteAtP, "R1-abc"}, {PeerStep::WaitHeadDone},
    {PeerStep::ReadAtP, "B"}, {PeerStep::WriteAtP, "R2"},     {PeerStep::ReadAtP, "C"},
};

QStringList SendExpectThrice(const Ports& ports, const QString&) {
    return {"-Serial", ports.p,   "-Send", "\"A\"", "-Expect", "R1",    "-Send",
            "\"B\"",   "-Expect", "R2",    "-Send", "\"C\"",   "-Wait", "100"};
}

const Row kRows[] = {
    {.name = "ShiftChangeScript",
     .arguments = RunScript,
     .script = [](const Ports& ports) { return ShiftChange(ports, "wait 200\n"); },
     .atP = "FIRST\rSECOND\r",
     .atOther = "",
     .status = CVeskTermApp::kExitEverythingSent,
     .stderrOnce = {"VeskTerm: sent SECOND<0D>", "VeskTerm: wait 200 ms"},
     .stderrNever = {"not sent"}},
    // The UDP side was listening: a send after the switch reaches it, and only that one.
    {.name = "ShiftChangeScriptThenASendOverEthernet",
     .arguments = RunScript,
     .script = [](const Ports& ports) { return ShiftChange(ports, "send \"THIRD\" h0D\nwait 200\n"); },
     .atP = "FIRST\rSECOND\r",
     .atOther = "",
     .heardUdp = "RECEIVED [^\n]*THIRD\\\\r[^\n]*\n", // one datagram, in the VeskNet frame
     .status = CVeskTermApp::kExitEverythingSent,
     .stderrNever = {"not sent"}},
    // The port the line names is in place before anything on it is sent: the time goes to P only,
    // whole and once, although OTHER is stored.
    {.name = "SendTimeThenNamePortWithAnotherStored",
     .arguments =
         [](const Ports& ports, const QString&) {
             return QStringList{"-SendPCTime", "-Serial", ports.p, "-Exit"};
         },
     .atP = kTime,
     .atOther = "",
     .status = CVeskTermApp::kExitEverythingSent,
     .stderrNever = {"not sent"}},
    {.name = "TimeSentOnOnePortThenTheLineSwitchesToTheOther",
     .arguments =
         [](const Ports& ports, const QString&) {
             return QStringList{"-Serial", ports.other, "-SendPCTime", "-Serial", ports.p, "-Exit"};
         },
     .atP = "",
     .atOther = kTime,
     .status = CVeskTermApp::kExitEverythingSent,
     .stderrNever = {"not sent"}},
    // A line that takes nothing (nobody reads P) when the product changes: the close waits the write
    // time-out, then what is left is reported, the script ends, and the send after it never goes.
    {.name = "ALineThatTakesNothingAtAProductChange",
     .arguments = RunScript,
     .script =
         [](const Ports& ports) {
             QByteArray script = "serial " + ports.p.toUtf8() + "\n";
             for (int i = 0; i < 100; ++i)
                 script += "send \"" + QByteArray(1000, 'x') + "\"\n";
             return script + "product Lantern\nsend \"AFTER\" h0D\n";
         },
     .atP = "(x{1000}){0,99}x{0,999}", // less than all of it
     .atOther = "",
     .status = CVeskTermApp::kExitNotSent,
     .stderrOnce = {kNotWritten},
     .stderrNever = {"sent AFTER"}},
    {.name = "StdoutIntoHeadThatCloses",
     .arguments = SendExpectThrice,
     .stdoutTo = Stdout::Head,
     .peer = kTwoReplies,
     .atP = "ABC",
     .atOther = "",
     .onStdout = "R1-",
     .status = CVeskTermApp::kExitNotSent,
     .stderrOnce = {kStdoutClosed, "VeskTerm: got R2", "VeskTerm: sent C"}},
    {.name = "StdoutOnAFullDevice",
     .arguments = SendExpectThrice,
     .stdoutTo = Stdout::Full,
     .peer = {{PeerStep::ReadAtP, "A"},
              {PeerStep::WriteAtP, "R1"},
              {PeerStep::ReadAtP, "B"},
              {PeerStep::WriteAtP, "R2"},
              {PeerStep::ReadAtP, "C"}},
     .atP = "ABC",
     .atOther = "",
     .status = CVeskTermApp::kExitNotSent,
     .stderrOnce = {kStdoutClosed, "VeskTerm: sent C"}},
    {.name = "SigtermDuringAWait",
     .arguments =
         [](const Ports& ports, const QString&) {
             return QStringList{"-Serial", ports.p, "-Send", "\"A\"", "-Wait", "30000", "-Send", "\"B\""};
         },
     .peer = {{PeerStep::ReadAtP, "A"}, {PeerStep::Terminate}},
     .atP = "A",
     .atOther = "",
     .status = CVeskTermApp::kExitNotSent,
     .stderrOnce = {"VeskTerm: ended by SIGTERM; saving the settings.",
                    "VeskTerm: Script stopped by SIGTERM: 2 steps not done."},
     .stderrNever = {"sent B"}},
};

class DeliveryRun : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        QString why;
        if (!PrivateNetworkPossible(&why))
            SKIP_OR_FAIL_ON_CI(why.toStdString());
        ASSERT_TRUE(p.IsValid() && other.IsValid());
    }

    QString File(const char* name) const { return home.filePath(QLatin1String(name)); }
    QByteArray Read(const char* name) const {
        QFile file(File(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Sonnet on serial, last used on OTHER; no local port of its own is needed.
    void StoreOtherAsTheSerialPort() {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("CheckUpdateOnLaunch", 0);
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("Connection", 0);
        store.WriteString("Protocol", "Pioneer");
        store.WriteString("ComPort", other.SlavePath());
        store.WriteDword("LocalUDPPort", 0);
        ASSERT_TRUE(store.EndBatch());
    }

    /// Runs the peer's steps while the program runs; false (with a failure) when one did not happen.
    bool PlayPeer(const std::vector<PeerStep>& steps, QByteArray& atP) {
        for (const PeerStep& step : steps) {
            switch (step.kind) {
            case PeerStep::ReadAtP: {
                QElapsedTimer clock;
                clock.start();
                while (!atP.endsWith(step.bytes) && clock.elapsed() < 20000)
                    atP += p.Read(1, 100);
                if (!atP.endsWith(step.bytes)) {
                    ADD_FAILURE() << "P never received " << step.bytes.toStdString() << "; it has "
                                  << atP.toStdString();
                    return false;
                }
                break;
            }
            case PeerStep::WriteAtP: p.Write(step.bytes); break;
            case PeerStep::WaitHeadDone:
                if (!QTest::qWaitFor([&] { return QFile::exists(File("head-done")); }, 20000)) {
                    ADD_FAILURE() << "head -c 3 did not end";
                    return false;
                }
                break;
            case PeerStep::Terminate: {
                const pid_t pid = pid_t(Read("pid").trimmed().toInt());
                if (pid <= 0 || ::kill(pid, SIGTERM) != 0) {
                    ADD_FAILURE() << "the program's pid is not known: " << Read("pid").toStdString();
                    return false;
                }
                break;
            }
            }
        }
        return true;
    }

    PtyPair p;
    PtyPair other;
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
};

QString Latin1(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

bool Matches(const QString& pattern, const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

TEST_P(DeliveryRun, EachSideReceivesWhatWasSentOrTheRunSaysWhatWasNot) {
    const Row& row = GetParam();
    StoreOtherAsTheSerialPort();
    const Ports ports{p.SlavePath(), other.SlavePath()};
    const QString script = File("steps.vsk");
    if (row.script) {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.script(ports));
    }

    QProcessEnvironment env = JobEnvironment(home.path(), settings);
    env.insert("UDP_HELPER", kUdpHelper);
    env.insert("HEARD", File("heard"));
    env.insert("OUT", File("out"));
    env.insert("PID_FILE", File("pid"));
    env.insert("STATUS_FILE", File("status"));
    env.insert("HEAD_DONE", File("head-done"));
    env.insert("STDOUT_TO", row.stdoutTo == Stdout::Head   ? QStringLiteral("head")
                            : row.stdoutTo == Stdout::Full ? QStringLiteral("/dev/full")
                                                           : File("out"));
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start("unshare", QStringList{"-n", "sh", "-c", kHarness, "sh", QStringLiteral(VESKTERM_BINARY)} +
                               row.arguments(ports, script));
    ASSERT_TRUE(shell.waitForStarted());
    QByteArray atP;
    const bool played = PlayPeer(row.peer, atP);
    if (!played || !shell.waitForFinished(60000)) {
        // The program is the shell's child: it is ended first, so that it lets go of its ports.
        if (const pid_t pid = pid_t(Read("pid").trimmed().toInt()); pid > 0)
            ::kill(pid, SIGTERM);
        if (!shell.waitForFinished(10000)) {
            shell.kill();
            shell.waitForFinished();
        }
        FAIL() << "the run did not end as the row says; stderr: "
               << shell.readAllStandardError().toStdString();
    }
    ASSERT_EQ(shell.exitCode(), 0) << "the namespace set-up failed: "
                                   << shell.readAllStandardError().toStdString();
    atP += p.Drain(PtyPair::kQuietMs);
    const QByteArray atOther = other.Drain(PtyPair::kQuietMs);
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    const QString heard = Latin1(Read("heard")).remove(QRegularExpression("^ready\n"));

    EXPECT_TRUE(Matches(row.atP, Latin1(atP))) << "P received " << atP.left(200).toStdString();
    EXPECT_TRUE(Matches(row.atOther, Latin1(atOther))) << "OTHER received " << atOther.toStdString();
    EXPECT_TRUE(Matches(row.heardUdp, heard)) << "the UDP port received " << heard.toStdString();
    if (row.stdoutTo != Stdout::Full) {
        EXPECT_EQ(Read("out"), row.onStdout);
    }
    EXPECT_EQ(Read("status").trimmed().toInt(), row.status) << err.toStdString();
    for (const QString& line : row.stderrOnce)
        EXPECT_EQ(err.count(line + '\n'), 1) << line.toStdString() << " in " << err.left(2000).toStdString();
    for (const QString& text : row.stderrNever)
        EXPECT_FALSE(err.contains(text)) << text.toStdString() << " in " << err.left(2000).toStdString();
    if (row.savesP) {
        EXPECT_EQ(SettingsStore(settings).ReadString("ComPort"), p.SlavePath())
            << "the settings were not saved";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DeliveryRun, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
