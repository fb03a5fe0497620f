// The real program on serial ports behind the real ser2net, in raw TCP and in Telnet with RFC 2217:
// the reply printed, the rate the server applied to its line, 0xFF both ways, and the failures with
// their reasons and statuses. Everything listens on 127.0.0.1 only.
#include "app/VeskTermApp.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/CommandLine.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/RefusingPort.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kExitOk = CVeskTermApp::kExitEverythingSent;
constexpr int kExitNotSent = CVeskTermApp::kExitNotSent;

/// VeskSim playing Sonnet on a pty of its own, without UDP; with tcp, also over raw TCP on a free port.
class Simulator {
public:
    explicit Simulator(bool tcp = false) {
        m_process.start(QStringLiteral(VESKSIM_BINARY),
                        QStringList{"--product", "Sonnet", "--no-udp"} +
                            (tcp ? QStringList{"--tcp-port", "0"} : QStringList{}));
        QElapsedTimer waited;
        waited.start();
        while (!m_output.contains(QLatin1String("Ready\n")) && waited.elapsed() < 15000) {
            m_process.waitForReadyRead(100);
            m_output += QString::fromLatin1(m_process.readAllStandardOutput());
        }
        m_serial = QRegularExpression("Serial: (\\S+)\n").match(m_output).captured(1);
        m_tcpPort =
            QRegularExpression("TCP: 127\\.0\\.0\\.1:(\\d+)\n").match(m_output).captured(1).toUShort();
    }
    ~Simulator() { EndChild(m_process); }
    const QString& SerialPath() const { return m_serial; }
    quint16 TcpPort() const { return m_tcpPort; }

private:
    QProcess m_process;
    QString m_output;
    QString m_serial;
    quint16 m_tcpPort = 0;
};

/// The real ser2net serving one device at a free port of 127.0.0.1, with a configuration file of its
/// own in a folder of its own: no system service, no lock or pid file.
class Ser2net {
public:
    enum class Mode {
        Raw,
        Rfc2217,
        Telnet, ///< Telnet without COM-PORT-CONTROL: it refuses to set the line
    };

    static bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("ser2net")).isEmpty(); }

    Ser2net(Mode mode, const QString& device, const QString& line = QStringLiteral("2400n81"))
        : m_mode(mode), m_device(device), m_line(line) {
        Start();
    }
    ~Ser2net() { Stop(); }

    /// Starts it, at the port it had before when it ran already.
    void Start() {
        const QString config = m_dir.filePath(QStringLiteral("ser2net.yaml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("%YAML 1.1\n---\nconnection: &vesk\n  accepter: %1tcp,127.0.0.1,%2\n"
                                  "  connector: serialdev,%3,%4,local\n")
                       .arg(m_mode == Mode::Rfc2217  ? QStringLiteral("telnet(rfc2217),")
                            : m_mode == Mode::Telnet ? QStringLiteral("telnet,")
                                                     : QString())
                       .arg(m_port)
                       .arg(m_device, m_line)
                       .toUtf8());
        file.close();
        m_process.setWorkingDirectory(m_dir.path());
        // -n: stays in the foreground; -d: its log on stdout; -u: no UUCP lock files.
        m_process.start(QStringLiteral("ser2net"), {"-n", "-d", "-u", "-c", config});
        if (!m_process.waitForStarted())
            return;
        QElapsedTimer waited;
        waited.start();
        QList<quint16> ports;
        while ((ports = TcpPortsListenedOnBy(m_process.processId())).isEmpty() && waited.elapsed() < 10000 &&
               m_process.state() == QProcess::Running)
            QTest::qWait(20);
        if (!ports.isEmpty())
            m_port = ports.first();
    }
    /// Ends it at once, as a crash or a pulled cable would: the connection is closed by the system.
    void Stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }
    quint16 Port() const { return m_port; }
    QString Url() const {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(m_mode == Mode::Raw ? "socket" : "rfc2217")
            .arg(m_port);
    }
    QString Log() { return QString::fromUtf8(m_process.readAll()); }

private:
    Mode m_mode;
    QString m_device;
    QString m_line;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

/// The program run unattended with a settings file of its own (given, or a fresh one), started and
/// left to run.
class ProgramUnderTest {
public:
    explicit ProgramUnderTest(const QStringList& arguments, QString settings = {}) {
        static QTemporaryDir home;
        if (settings.isEmpty())
            settings = FreshSettingsPath();
        StoreAnyLocalPort(settings);
        m_program.setProcessEnvironment(JobEnvironment(home.path(), settings));
        m_program.start(QStringLiteral(VESKTERM_BINARY), arguments);
        m_program.waitForStarted();
    }
    ~ProgramUnderTest() {
        if (m_program.state() != QProcess::NotRunning)
            EndChild(m_program);
    }
    bool Running() const { return m_program.state() == QProcess::Running; }
    /// Waits (the event loop running) for the end; false when it did not end in time.
    bool Finish(int ms = 30000) {
        const bool ended = QTest::qWaitFor([&] { return m_program.state() == QProcess::NotRunning; }, ms) ||
                           m_program.waitForFinished(100);
        Collect();
        return ended;
    }
    int ExitCode() const { return m_program.exitCode(); }
    const QByteArray& Out() {
        Collect();
        return m_out;
    }
    QString Err() {
        Collect();
        return QString::fromUtf8(m_err);
    }

private:
    void Collect() {
        m_out += m_program.readAllStandardOutput();
        m_err += m_program.readAllStandardError();
    }
    QProcess m_program;
    QByteArray m_out;
    QByteArray m_err;
};

/// The output speed of a pty's line as its slave side has it now; -1 when it cannot be read.
int SlaveSpeed(const QString& slave) {
    const int fd = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios t{};
    const int speed = ::tcgetattr(fd, &t) == 0 ? int(::cfgetospeed(&t)) : -1;
    ::close(fd);
    return speed;
}

#define REQUIRE_SER2NET()                                                                                    \
    ASSERT_TRUE(Ser2net::Installed()) << "ser2net is missing: scripts/install-deps.sh installs it "          \
                                         "(apt-get install ser2net)"

const QStringList kVersionQuery = {"-Product", "Sonnet", "-Send", "\"?V\" h0D", "-Expect", "VeskSim"};

struct ModeCase {
    const char* name;
    Ser2net::Mode mode;
    speed_t speedDuringRun; ///< raw: the server's own 2400; RFC 2217: Sonnet's 9600, set by the client
};
const ModeCase kModes[] = {
    {"socket://", Ser2net::Mode::Raw, B2400},
    {"rfc2217://", Ser2net::Mode::Rfc2217, B9600},
};

TEST(Ser2netRun, TheVersionQueryPrintsTheReplyAndEndsWithZeroInBothModes) {
    REQUIRE_SER2NET();
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        Simulator sim;
        ASSERT_FALSE(sim.SerialPath().isEmpty());
        Ser2net server(c.mode, sim.SerialPath());
        ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
        ProgramUnderTest run(QStringList{"-Serial", server.Url()} + kVersionQuery);
        ASSERT_TRUE(run.Finish());
        EXPECT_EQ(run.ExitCode(), kExitOk) << run.Err().toStdString();
        EXPECT_EQ(run.Out(), "VeskSim Sonnet 1.00\r");
        EXPECT_TRUE(run.Err().contains("VeskTerm: got VeskSim\n")) << run.Err().toStdString();
    }
}

TEST(Ser2netRun, Rfc2217SetsTheProductsRateAtTheServerAndRawLeavesTheServersOwn) {
    REQUIRE_SER2NET();
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        Simulator sim;
        ASSERT_FALSE(sim.SerialPath().isEmpty());
        Ser2net server(c.mode, sim.SerialPath());
        ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
        // The wait keeps the connection, and so the server's line settings, up to be read.
        ProgramUnderTest run(QStringList{"-Serial", server.Url()} + kVersionQuery +
                             QStringList{"-Wait", "1500"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.Out().contains("VeskSim"); }, 15000))
            << run.Err().toStdString();
        EXPECT_EQ(SlaveSpeed(sim.SerialPath()), int(c.speedDuringRun));
        ASSERT_TRUE(run.Finish());
        EXPECT_EQ(run.ExitCode(), kExitOk) << run.Err().toStdString();
    }
}

TEST(Ser2netRun, IacPassesBothWaysByteForByte) {
    REQUIRE_SER2NET();
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        Ser2net server(c.mode, pty.SlavePath());
        ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
        ProgramUnderTest run({"-Product", "Sonnet", "-Serial", server.Url(), "-Send",
                              "h41 hFF h42 hFF hFF h0D", "-Expect", "hFF \"z\" hFF hFF"});
        const QByteArray sent("A\xFF"
                              "B\xFF\xFF\r",
                              6);
        EXPECT_EQ(pty.Read(int(sent.size()), 15000), sent) << run.Err().toStdString();
        const QByteArray reply("R\xFFz\xFF\xFF\r", 6);
        pty.Write(reply);
        ASSERT_TRUE(run.Finish());
        EXPECT_EQ(run.ExitCode(), kExitOk) << run.Err().toStdString();
        EXPECT_EQ(run.Out(), reply);
    }
}

TEST(NetworkSerialRun, FailuresSayTheirReasonOnStderrWithStatusThree) {
    RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const QString refused = QStringLiteral("socket://127.0.0.1:%1").arg(refusing.Port());
    struct Case {
        QString url;
        QString reason;
    };
    const Case cases[] = {
        {refused,
         refused + QStringLiteral(" refused the connection: nothing listens on port %1 of 127.0.0.1. "
                                  "Start the serial server there, or check the port number.")
                       .arg(refusing.Port())},
        // Never looked up: this machine has no resolver to ask, and the name must not hang the run.
        {"rfc2217://vesk-gateway.invalid:4001", "rfc2217://vesk-gateway.invalid:4001: the name "
                                                "vesk-gateway.invalid was not found. Check its spelling, "
                                                "or give the server's dotted IPv4 address instead."},
        {"socket://127.0.0.1:http",
         "-Serial socket://127.0.0.1:http: the port could not be opened (\"http\" is "
         "not a port number (1-65535)); nothing is sent through another connection."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QElapsedTimer clock;
        clock.start();
        ProgramUnderTest run(QStringList{"-Serial", c.url} + kVersionQuery);
        ASSERT_TRUE(run.Finish());
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(run.ExitCode(), kExitNotSent);
        EXPECT_TRUE(run.Err().contains("VeskTerm: " + c.reason + "\n")) << run.Err().toStdString();
        EXPECT_FALSE(run.Err().contains("/dev/")) << run.Err().toStdString();
        EXPECT_TRUE(run.Out().isEmpty());
    }
}

TEST(Ser2netRun, AServerStoppedMidRunIsReportedAsLostWithStatusThree) {
    REQUIRE_SER2NET();
    Simulator sim;
    ASSERT_FALSE(sim.SerialPath().isEmpty());
    Ser2net server(Ser2net::Mode::Raw, sim.SerialPath());
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    ProgramUnderTest run(QStringList{"-Serial", server.Url()} + kVersionQuery +
                         QStringList{"-Wait", "10000", "-Send", "\"?V\" h0D", "-Expect", "VeskSim"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Out().contains("VeskSim"); }, 15000))
        << run.Err().toStdString();
    server.Stop();
    ASSERT_TRUE(run.Finish(8000)) << "the loss ends the wait";
    EXPECT_EQ(run.ExitCode(), kExitNotSent);
    EXPECT_TRUE(
        run.Err().contains("VeskTerm: Serial port " + server.Url() +
                           " lost (the server closed the connection); it will be reopened at the next "
                           "send.\n"))
        << run.Err().toStdString();
}

// The simulator's own TCP service, reached from a script's serial step.
TEST(NetworkSerialRun, AScriptsSerialStepTakesAUrlAndVeskSimServesItsPtyOverTcp) {
    Simulator sim(true);
    ASSERT_NE(sim.TcpPort(), 0);
    QTemporaryDir dir;
    const QString script = dir.filePath("version.vts");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("product Sonnet\nserial socket://127.0.0.1:%1 9600\nsend \"?V\" h0D\nexpect VeskSim\n")
            .arg(sim.TcpPort())
            .toUtf8());
    file.close();
    ProgramUnderTest run({"-Script", script});
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.ExitCode(), kExitOk) << run.Err().toStdString();
    EXPECT_EQ(run.Out(), "VeskSim Sonnet 1.00\r");
}

// A stored network port that fails is kept, as a stored device is, and the failure says why.
TEST(NetworkSerialRun, AStoredUrlIsKeptWhenItFails) {
    RefusingPort refusing;
    const QString url = QStringLiteral("rfc2217://127.0.0.1:%1").arg(refusing.Port());
    const QString settings = FreshSettingsPath();
    {
        SettingsStore store(settings);
        store.WriteString("ComPort", url);
        store.WriteDword("Connection", 0);
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("CheckUpdateOnLaunch", 0);
    }
    ProgramUnderTest run({"-Send", "\"?V\" h0D"}, settings);
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.ExitCode(), kExitNotSent);
    EXPECT_TRUE(run.Err().contains(url + " refused the connection")) << run.Err().toStdString();
    EXPECT_EQ(SettingsStore(settings).ReadString("ComPort").value_or(QString()), url);
}

/// A session of the terminal on real channels, in this process, with a settings file of its own.
struct LocalSession {
    LocalSession() : store(FreshSettingsPath()) {
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        session->Settings().localUdpPort = 0;
        session->Probe();
        session->ChooseStartupProduct();
        session->SelectProductByName("Sonnet");
        session->Settings().showDetails = true;
    }
    bool LogHas(const QString& text, int ms = 5000) {
        return QTest::qWaitFor([&] { return session->LogText().contains(text); }, ms);
    }
    ScriptedPrompter prompter;
    SettingsStore store;
    std::unique_ptr<TerminalSession> session;
};

// The real server stopped and started again at its port: the loss is logged, the connection comes
// back by itself, and nothing reaches the product by the reconnecting.
TEST(Ser2netSession, AStoppedServerIsReconnectedWhenItComesBackAndNothingIsSent) {
    REQUIRE_SER2NET();
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    Ser2net server(Ser2net::Mode::Rfc2217, pty.SlavePath());
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    LocalSession local;
    UseSerialPortSwitch(*local.session, server.Url());
    local.session->SendCommand("?V", true);
    EXPECT_EQ(pty.Read(3, 10000), "?V\r");
    pty.Write("VeskSim Sonnet 1.00\r");
    ASSERT_TRUE(local.LogHas("Received (" + server.Url() + "): VeskSim Sonnet 1.00"))
        << local.session->LogText().toStdString();
    server.Stop();
    ASSERT_TRUE(local.LogHas("Serial port " + server.Url() + " lost (the server closed the connection)"))
        << local.session->LogText().toStdString();
    EXPECT_TRUE(local.session->AwaitingSerialReturn());
    server.Start();
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(local.LogHas("Serial port " + server.Url() + " is back; reconnected.", 10000))
        << local.session->LogText().toStdString() << server.Log().toStdString();
    // The line is set again at the server (Telnet to it); the product gets nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SlaveSpeed(pty.SlavePath()) == int(B9600); }, 5000));
    EXPECT_TRUE(pty.Silence().isEmpty());
    local.session->SendCommand("?V", true);
    EXPECT_EQ(pty.Read(3, 10000), "?V\r");
}

TEST(Ser2netSession, AServerWithoutComPortControlKeepsItsLineAndSaysSoOnce) {
    REQUIRE_SER2NET();
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    Ser2net server(Ser2net::Mode::Telnet, pty.SlavePath());
    ASSERT_NE(server.Port(), 0) << server.Log().toStdString();
    LocalSession local;
    UseSerialPortSwitch(*local.session, server.Url());
    const QString notice = server.Url() +
                           ": the server refused COM-PORT-CONTROL; the line keeps the rate and "
                           "framing set at the server.";
    for (int send = 0; send < 2; ++send) {
        local.session->SendCommand("?V", true);
        EXPECT_EQ(pty.Read(3, 10000), "?V\r");
        EXPECT_EQ(SlaveSpeed(pty.SlavePath()), int(B2400));
    }
    ASSERT_TRUE(local.LogHas(notice)) << local.session->LogText().toStdString();
    EXPECT_EQ(local.session->LogText().count(notice), 1);
}

} // namespace
