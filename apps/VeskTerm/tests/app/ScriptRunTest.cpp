// The real program, unattended, running scripted steps against the real simulator over a
// pseudo-terminal and loopback UDP (plain and VeskNet).
#include "app/VeskTermApp.h"
#include "catalogue/ProductInfo.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kExitOk = CVeskTermApp::kExitEverythingSent;
constexpr int kExitSyntax = CVeskTermApp::kExitCommandLineError;
constexpr int kExitNotSent = CVeskTermApp::kExitNotSent;
constexpr int kExitTimedOut = CVeskTermApp::kExitExpectTimedOut;

/// VeskSim playing one product on a pty of its own and one free UDP port on 127.0.0.1.
class Simulator {
public:
    explicit Simulator(const QString& product = QStringLiteral("Sonnet")) {
        m_process.start(QStringLiteral(VESKSIM_BINARY), {"--product", product, "--udp-port", "0", "--log"});
        QElapsedTimer waited;
        waited.start();
        while (!m_output.contains(QLatin1String("Ready\n")) && waited.elapsed() < 15000) {
            m_process.waitForReadyRead(100);
            m_output += QString::fromLatin1(m_process.readAllStandardOutput());
        }
        m_serial = QRegularExpression("Serial: (\\S+)\n").match(m_output).captured(1);
        m_udpPort =
            QRegularExpression("UDP: 127\\.0\\.0\\.1:(\\d+)\n").match(m_output).captured(1).toUShort();
    }
    ~Simulator() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool Ready() const { return !m_serial.isEmpty() && m_udpPort != 0; }
    const QString& SerialPath() const { return m_serial; }
    quint16 UdpPort() const { return m_udpPort; }
    /// What --log printed so far: every request and reply.
    QString Traffic() {
        m_process.waitForReadyRead(50);
        m_output += QString::fromLatin1(m_process.readAllStandardOutput());
        return m_output;
    }

private:
    QProcess m_process;
    QString m_output;
    QString m_serial;
    quint16 m_udpPort = 0;
};

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 elapsedMs = 0;
    QString settings;
    QByteArray settingsBefore; ///< the file as the run found it
};

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The program with no display, its own settings file (prepared by before; a local UDP port of the
/// system's choosing unless before names one) and no serial probe.
RunResult RunProgram(const QStringList& arguments, const std::function<void(SettingsStore&)>& before = {}) {
    static QTemporaryDir home;
    RunResult run;
    run.settings = FreshSettingsPath();
    if (before) {
        SettingsStore store(run.settings);
        before(store);
    }
    StoreAnyLocalPort(run.settings);
    run.settingsBefore = Contents(run.settings);
    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), run.settings));
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(VESKTERM_BINARY), arguments);
    if (!program.waitForStarted() || !program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the program did not end by itself";
        return run;
    }
    run.elapsedMs = clock.elapsed();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    run.exitCode = program.exitCode();
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    return run;
}

/// Stored settings for Ethernet to the simulator: Sonnet on 127.0.0.1 at its port, the terminal on
/// any free local port, with the protocol given.
std::function<void(SettingsStore&)> EthernetTo(quint16 simPort, const QString& protocol) {
    return [=](SettingsStore& store) {
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("Connection", 1);
        store.WriteString("Protocol", protocol);
        store.WriteString("ProductIPAddress", "127.0.0.1");
        store.WriteDword("ProductUDPPort", simPort);
        store.WriteDword("LocalUDPPort", 0);
        store.WriteDword("CheckUpdateOnLaunch", 0);
    };
}

QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// The version query, over each connection the products offer that the simulator plays: the reply
// is printed as it came and the run ends with 0.
TEST(ScriptRun, SendThenExpectPrintsTheReplyOverEachConnection) {
    Simulator sim;
    ASSERT_TRUE(sim.Ready());
    struct Case {
        const char* name;
        QStringList connection;
        std::function<void(SettingsStore&)> settings;
        bool vesknet;
    };
    const Case cases[] = {
        {"pty", {"-Serial", sim.SerialPath()}, {}, false},
        {"udp", {}, EthernetTo(sim.UdpPort(), "Pioneer"), false},
        {"vesknet", {}, EthernetTo(sim.UdpPort(), "Pioneer(VeskNet)"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype framedBefore = sim.Traffic().count("VeskNet");
        const RunResult run =
            RunProgram(c.connection + QStringList{"-Send", "\"?V\" h0D", "-Expect", "VeskSim"}, c.settings);
        EXPECT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
        EXPECT_EQ(run.out, "VeskSim Sonnet 1.00\r");
        EXPECT_TRUE(run.err.contains("VeskTerm: sent ?V<0D>\n")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("VeskTerm: got VeskSim\n")) << run.err.toStdString();
        // The frame on the wire is what the protocol says.
        EXPECT_EQ(sim.Traffic().count("VeskNet") > framedBefore, c.vesknet);
    }
}

// An expectation that never comes ends the run with its own status, once its time is up (the margin
// is wide: a loaded machine or a sanitizer build starts slowly), and says what it waited for.
TEST(ScriptRun, AnExpectThatNeverComesExitsWithTheTimeoutStatus) {
    Simulator sim;
    ASSERT_TRUE(sim.Ready());
    constexpr int kTimeoutMs = 1500;
    for (const auto& [name, connection, settings] :
         {std::tuple<const char*, QStringList, std::function<void(SettingsStore&)>>{
              "pty", {"-Serial", sim.SerialPath()}, {}},
          {"udp", {}, EthernetTo(sim.UdpPort(), "Pioneer")}}) {
        SCOPED_TRACE(name);
        const RunResult run =
            RunProgram(connection + QStringList{"-Send", "\"?V\" h0D", "-Timeout",
                                                QString::number(kTimeoutMs), "-Expect", "\"Never\""},
                       settings);
        EXPECT_EQ(run.exitCode, kExitTimedOut) << run.err.toStdString();
        EXPECT_GE(run.elapsedMs, kTimeoutMs);
        EXPECT_LT(run.elapsedMs, kTimeoutMs + 20000);
        EXPECT_TRUE(run.err.contains("VeskTerm: timed out waiting for Never (1500 ms)\n"))
            << run.err.toStdString();
        // What did come is still printed.
        EXPECT_EQ(run.out, "VeskSim Sonnet 1.00\r");
    }
}

// A script with a product change and several expects runs in order: each reply is awaited before
// the next command, the product chosen in the script is the one kept, and a step after the last
// expect still goes out.
TEST(ScriptRun, AScriptRunsItsStepsInOrder) {
    Simulator sim;
    ASSERT_TRUE(sim.Ready());
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "morning.vsk",
                                       "# every morning\n"
                                       "product Lantern\n"
                                       "send \"PL\" h0D\n"
                                       "expect \"R\" h0D\n"
                                       "send \"ZZ\" h0D\n"
                                       "expect \"E04\" timeout 3000\n"
                                       "  wait 50\n"
                                       "send \"?V\" h0D\r\n"
                                       "expect VeskSim\n"
                                       "expect \" 1.00\" h0D\n");
    const RunResult run = RunProgram({"-Serial", sim.SerialPath(), "-Script", script, "-Output", "mixed"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    EXPECT_EQ(run.out, "R<0D>E04<0D>VeskSim Sonnet 1.00<0D>");
    const QRegularExpression order("product Lantern\n.*sent PL<0D>\n.*got R<0D>\n.*sent ZZ<0D>\n.*got E04\n"
                                   ".*wait 50 ms\n.*sent \\?V<0D>\n.*got VeskSim\n.*got  1\\.00<0D>\n",
                                   QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(order.match(QString::fromUtf8(run.err)).hasMatch()) << run.err.toStdString();
    EXPECT_EQ(SettingsStore(run.settings).ReadDword("Product").value, quint32(ProductPosition("Lantern")));
}

// -Output hex shows every byte as <XX>; -Quiet leaves stderr empty when all went well.
TEST(ScriptRun, HexOutputAndQuiet) {
    Simulator sim;
    ASSERT_TRUE(sim.Ready());
    const RunResult run = RunProgram({"-Quiet", "-Serial", sim.SerialPath(), "-Send", "\"PL\" 13", "-Expect",
                                      "\"R\" h0D", "-Output", "hex"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    EXPECT_EQ(run.out, "<52><0D>");
    EXPECT_EQ(run.err, "");
}

// A password in a sent string reaches the product but never stderr or the log file.
TEST(ScriptRun, APasswordSentIsMaskedOnStderrAndInTheLog) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir dir;
    const QString logFile = dir.filePath("traffic.log");
    const RunResult run =
        RunProgram({"-Serial", pty.SlavePath(), "-Send", "\"hunter2PW\" h0D", "-Wait", "200"},
                   [&](SettingsStore& store) {
                       store.WriteDword("AutoLog", 1);
                       store.WriteString("AutoLogFile", logFile);
                   });
    EXPECT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    EXPECT_EQ(pty.Drain(300), "hunter2PW\r");
    EXPECT_TRUE(run.err.contains("sent *******PW<0D>")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("hunter2"));
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("*******PW")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("hunter2"));
}

// A line that stops taking bytes (nobody reads the pty): the sends it took are said on stderr, each
// once all its bytes are on the line; the one it did not take is "Message not sent!" and never "sent".
TEST(ScriptRun, SentIsSaidOnlyOfSendsWhoseBytesReachedTheLine) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    const QByteArray block(1023, 'x');
    QStringList arguments = {"-Serial", pty.SlavePath()};
    for (int i = 0; i < 30; ++i) // more than the pty holds
        arguments << "-Send"
                  << "\"" + block + "\"";
    const RunResult run = RunProgram(arguments);
    EXPECT_EQ(run.exitCode, kExitNotSent) << run.err.right(300).toStdString();
    const QByteArray onTheLine = pty.Drain(300);
    EXPECT_GE(onTheLine.size(), block.size()) << "the line took nothing at all";
    const qsizetype said = run.err.count("VeskTerm: sent xxx");
    EXPECT_LT(said, 30);
    EXPECT_LE(said * block.size(), onTheLine.size()) << "a send was said that had not reached the line";
    const QByteArray notSent = "VeskTerm: Message not sent! Unable to write to selected port!\n";
    ASSERT_TRUE(run.err.contains(notSent)) << run.err.right(300).toStdString();
    EXPECT_EQ(run.err.indexOf("VeskTerm: sent", run.err.indexOf(notSent)), -1);
}

// A connection that cannot be used ends the script with status 3, before any expect could time out.
TEST(ScriptRun, AConnectionThatCannotBeUsedExitsWithTheNotSentStatus) {
    QTemporaryDir dir;
    const RunResult run = RunProgram({"-Serial", dir.filePath("no-such-port"), "-Send", "\"?V\" h0D",
                                      "-Timeout", "30000", "-Expect", "VeskSim"});
    EXPECT_EQ(run.exitCode, kExitNotSent) << run.err.toStdString();
    EXPECT_LT(run.elapsedMs, 20000);
    EXPECT_FALSE(run.err.contains("timed out"));
}

// Every syntax error names the file, line and column, and then nothing at all is sent: not the steps
// before it, not -SendPCTime. The pty is read for its whole time to show that it stayed silent.
TEST(ScriptRun, ASyntaxErrorNamesLineAndColumnAndNothingIsSent) {
    struct Case {
        const char* name;
        QByteArray script;
        int line;
        int column;
        const char* says;
    };
    const Case cases[] = {
        {"unknown step", "send \"A\"\nsned \"B\"\n", 2, 1, "unknown step \"sned\""},
        {"indented unknown step", "send \"A\"\n\n   # fine\n\tsnd \"B\"\n", 4, 2, "unknown step \"snd\""},
        {"send without text", "send \"A\"\nsend\n", 2, 5, "\"send\" needs an argument"},
        {"bad custom string", "send \"A\"\nsend   \"B\" hZZ\n", 2, 8, "Problem found in Hex Sequence"},
        {"unknown escape", "send  \"\\q\"\nwait 1\n", 1, 7, "Invalid Escape Sequence"},
        {"expect with a bad timeout", "send \"A\"\nexpect \"R\" timeout soon\n", 2, 20, "timeout \"soon\""},
        {"expect of nothing", "send \"A\"\nexpect \"\"\n", 2, 8, "holds no bytes"},
        {"wait not a number", "send \"A\"\nwait 1s\n", 2, 6, "\"1s\" is not a number"},
        {"wait too long", "send \"A\"\nwait 86400001\n", 2, 6, "is not a number"},
        {"unknown product", "product Lantern\nproduct Lantrn\n", 2, 9, "no product is called \"Lantrn\""},
        {"serial with a bad rate", "serial /dev/null 96OO\n", 1, 18, "baud rate \"96OO\""},
        {"ethernet host name", "send \"A\"\nethernet show-box.local\n", 2, 10, "not a dotted IPv4 address"},
        {"not UTF-8", "send \"A\"\nsend \"\xff\"\n", 2, 1, "not UTF-8"},
    };
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = WriteScript(dir, "steps.vsk", c.script);
        const RunResult run =
            RunProgram({"-Product", "Cinder", "-Serial", pty.SlavePath(), "-SendPCTime", "-Script", script});
        EXPECT_EQ(run.exitCode, kExitSyntax) << run.err.toStdString();
        const QByteArray where = QStringLiteral("%1:%2:%3: ").arg(script).arg(c.line).arg(c.column).toUtf8();
        EXPECT_TRUE(run.err.contains(where)) << where.toStdString() << " in " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(pty.Drain(400), QByteArray());
    }
    // A script file that is not there is the same kind of error.
    const RunResult missing = RunProgram({"-Serial", pty.SlavePath(), "-Script", dir.filePath("absent.vsk")});
    EXPECT_EQ(missing.exitCode, kExitSyntax);
    EXPECT_TRUE(missing.err.contains("absent.vsk: cannot read the script")) << missing.err.toStdString();
    // So is a bad step on the command line itself.
    const RunResult badSwitch = RunProgram({"-Serial", pty.SlavePath(), "-Send", "\"A\"", "-Wait", "soon"});
    EXPECT_EQ(badSwitch.exitCode, kExitSyntax);
    EXPECT_TRUE(badSwitch.err.contains("-Wait soon")) << badSwitch.err.toStdString();
    EXPECT_EQ(pty.Drain(400), QByteArray());
}

// A serial rate the product does not list is refused before anything is sent, as a mistyped step is:
// status 2, the product's rates named, nothing on the line (not even -SendPCTime), nothing saved. The
// product is the one selected where the step stands.
TEST(ScriptRun, ARateTheProductDoesNotListIsRefusedAndNothingIsSent) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir dir;
    const QString port = pty.SlavePath();
    struct Case {
        const char* name;
        QByteArray script;
        int status;
        QString says; ///< on stderr; empty: the script runs
    };
    const Case cases[] = {
        {"unlisted", "serial " + port.toUtf8() + " 230400\nsend \"A\"\n", kExitSyntax,
         "VeskTerm: Command Line Error: serial " + port +
             " 230400: 230400 is not a rate of Lantern (its rates: 9600)\n"},
        {"unlisted after a product step",
         "product Sarabande\nserial " + port.toUtf8() + " 230400\nsend \"A\"\n", kExitSyntax,
         "VeskTerm: Command Line Error: serial " + port +
             " 230400: 230400 is not a rate of Sarabande (its rates: 1200, 2400, 4800, 9600, 19200, 38400, "
             "57600, "
             "115200)\n"},
        {"listed after a product step",
         "product Sarabande\nserial " + port.toUtf8() + " 115200\nsend \"A\"\n", kExitOk, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = WriteScript(dir, "rate.vsk", c.script);
        const RunResult run =
            RunProgram({"-Product", "Lantern", "-Serial", port, "-SendPCTime", "-Script", script},
                       [](SettingsStore& store) {
                           store.WriteString("BaudRate", "9600");
                           store.WriteDword("CheckUpdateOnLaunch", 0);
                       });
        EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
        SettingsStore saved(run.settings);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(pty.Read(11 + 1).endsWith("A")) << "the time, then A";
            EXPECT_EQ(saved.ReadString("BaudRate"), "115200");
            continue;
        }
        EXPECT_TRUE(run.err.contains(c.says.toUtf8())) << run.err.toStdString();
        EXPECT_EQ(pty.Drain(400), QByteArray());
        EXPECT_EQ(saved.ReadString("BaudRate"), "9600");
    }
}

// The discovery switches print and end at once, with no settings touched.
TEST(ScriptRun, ListProductsAndPorts) {
    const RunResult products = RunProgram({"--list-products"});
    EXPECT_EQ(products.exitCode, kExitOk);
    const QStringList names = QString::fromUtf8(products.out).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(names.size(), 35);
    EXPECT_EQ(names, TerminalSession::SortedProductNames(BuildCatalogue()));
    EXPECT_EQ(Contents(products.settings), products.settingsBefore) << "the settings were touched";

    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VESKTERM_SERIAL_PORTS", pty.SlavePath() + ":/dev/veskterm-no-such-port");
    env.insert("VESKTERM_SETTINGS", FreshSettingsPath());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VESKTERM_BINARY), {"--list-ports"});
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray listed = program.readAllStandardOutput();
    EXPECT_TRUE(listed.contains(pty.SlavePath().toUtf8() + "\n")) << listed.toStdString();
    EXPECT_FALSE(listed.contains("no-such-port"));
}

} // namespace
