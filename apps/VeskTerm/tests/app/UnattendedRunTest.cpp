#include "catalogue/ProductInfo.h"
#include "settings/SettingsStore.h"
#include "support/PrivateXServer.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QRegularExpression kTimeOnTheWire("^[0-2]\\d:[0-5]\\d:[0-5]\\dTI\r$");

QStringList SendTimeAndExit(const PtyPair& pty) {
    return {"-Product", "Cinder", "-Serial", pty.SlavePath(), "-SendPCTime", "-Exit"};
}

} // namespace

// A scheduled job: no display, a product and a port on the command line, send the time, exit.
TEST(UnattendedRun, SendsTheTimeAndExitsWithoutADisplay) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    StoreAnyLocalPort(settings);

    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    program.start(QStringLiteral(VESKTERM_BINARY), SendTimeAndExit(pty));
    ASSERT_TRUE(program.waitForStarted());

    const QByteArray wire = pty.Read(11, 15000);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(kTimeOnTheWire.match(QString::fromLatin1(wire)).hasMatch()) << wire.toStdString();
    EXPECT_TRUE(program.readAllStandardError().contains("no display"));

    SettingsStore saved(settings);
    EXPECT_EQ(saved.ReadString("ComPort"), pty.SlavePath());
    EXPECT_EQ(saved.ReadDword("Connection").value, 0u);
}

// Everything that would ask a person at start-up at once: an update checker that answers "update
// available" and a stored local UDP port that another socket holds. Nothing may wait for an answer.
TEST(UnattendedRun, NoPromptWaitsForAPerson) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    ProgramWithUpdater copy;
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    const QString settings = FreshSettingsPath();
    {
        // Last used on Ethernet with the held port: opening it at start-up fails.
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("Connection", 1);
        store.WriteString("Protocol", "Pioneer(VeskNet)");
        store.WriteString("ProductIPAddress", "127.0.0.1");
        store.WriteDword("LocalUDPPort", holder.localPort());
        store.WriteDword("CheckUpdateOnLaunch", 1);
        ASSERT_TRUE(store.EndBatch());
    }

    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    program.start(copy.Program(), SendTimeAndExit(pty));
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray wire = pty.Read(11, 15000);
    const bool ended = program.waitForFinished(15000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the run hung";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(kTimeOnTheWire.match(QString::fromLatin1(wire)).hasMatch()) << wire.toStdString();

    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains("A new update is available! Do you want to update now? (Not asked in an "
                             "unattended run: answered No.)"))
        << err.toStdString();
    EXPECT_FALSE(copy.UpdaterStarted());
    // The start-up check binds the stored port: held, Ethernet counts as unavailable and the run falls
    // back without a prompt. (-Ethernet on a held port, which does prompt, is in UnattendedFailures.)
    EXPECT_FALSE(err.contains("Failed to open UDP Port")) << err.toStdString();

    SettingsStore saved(settings);
    EXPECT_EQ(saved.ReadString("ComPort"), pty.SlavePath());
    EXPECT_EQ(saved.ReadDword("Connection").value, 0u);
}

// The settings cannot be written, root included: a regular file stands where their folder should be.
TEST(UnattendedRun, UnwritableSettingsAreSavedElsewhereAndTheFailureIsReported) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    QFile blocker(home.filePath("config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString settings = home.filePath("config/VeskTerm.conf");
    // No file can hold a local port of its own, so the run has a network of its own.
    const std::optional<ProgramCommand> command = InOwnNetwork(VESKTERM_BINARY, SendTimeAndExit(pty));
    if (!command)
        SKIP_OR_FAIL_ON_CI("no network namespace of its own here (unshare -n needs root)");

    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    program.start(command->program, command->arguments);
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray wire = pty.Read(11, 15000);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_TRUE(kTimeOnTheWire.match(QString::fromLatin1(wire)).hasMatch()) << wire.toStdString();
    // The job did its work but its settings are not where the next run looks: the scheduler must see it.
    EXPECT_EQ(program.exitCode(), 1);

    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains("The settings could not be saved to " + settings + ": " +
                             home.filePath("config") + " is not a folder."))
        << err.toStdString();
    const QRegularExpressionMatch saved =
        QRegularExpression("the settings were saved to (\\S+) instead").match(err);
    ASSERT_TRUE(saved.hasMatch()) << err.toStdString();
    EXPECT_TRUE(saved.captured(1).startsWith(home.path()));
    SettingsStore rescued(saved.captured(1));
    EXPECT_EQ(rescued.ReadString("ComPort"), pty.SlavePath());
    EXPECT_EQ(rescued.ReadString("Protocol"), "Pioneer");
}

// As a user without rights to the settings, run where setpriv allows: a read-only file, and a file
// that may be written in a folder that may not (a save replaces the whole file).
TEST(UnattendedRun, SettingsWithoutWriteRightsAreReportedAndRescued) {
    if (QStandardPaths::findExecutable("setpriv").isEmpty() || ::geteuid() != 0)
        SKIP_OR_FAIL_ON_CI("needs root and setpriv to run as another user");
    if (!QFileInfo(QStringLiteral(VESKTERM_BINARY)).permission(QFile::ExeOther))
        SKIP_OR_FAIL_ON_CI("the program cannot be run by another user");
    struct Case {
        const char* what;
        QFile::Permissions file;
        QFile::Permissions folder;
        const char* reason;
    };
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions readOnlyFolder = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const Case cases[] = {
        {"read-only file", readOnly, all, "is not writable"},
        {"writable file in a read-only folder", all, readOnlyFolder, "does not allow new files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        QFile::setPermissions(root.path(), readOnlyFolder | QFile::WriteOwner);
        const QString folder = root.filePath("settings");
        const QString tmp = root.filePath("tmp");
        QDir().mkpath(folder);
        QDir().mkpath(tmp);
        QFile::setPermissions(tmp, all);
        const QString settings = folder + "/VeskTerm.conf";
        const QByteArray original = "[VeskTerm]\nUsbVendorId=0x1234\nConnection=0\nLocalUDPPort=0\n";
        {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        QFile::setPermissions(settings, c.file);
        QFile::setPermissions(folder, c.folder);

        QProcess program;
        program.setProcessEnvironment(JobEnvironment(tmp, settings, tmp));
        program.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                  QStringLiteral(VESKTERM_BINARY), "-Exit"});
        ASSERT_TRUE(program.waitForFinished(15000));
        EXPECT_EQ(program.exitCode(), 1);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(err.contains("The settings could not be saved to " + settings + ": "))
            << err.toStdString();
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        const QRegularExpressionMatch saved =
            QRegularExpression("the settings were saved to (\\S+) instead").match(err);
        ASSERT_TRUE(saved.hasMatch()) << err.toStdString();
        SettingsStore rescued(saved.captured(1));
        EXPECT_EQ(rescued.ReadDword("UsbVendorId").value, 0x1234u) << "the whole key goes to the new file";
        EXPECT_TRUE(rescued.HasValue("ProductIPAddress"));
        QFile::setPermissions(folder, all);
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), original) << "the file nobody may write is left as it was";
    }
}

namespace {

/// Where an unattended run's command may arrive.
enum class Arrives { Nowhere, OnThePty, AtTheListener };

struct FailureCase {
    const char* what;
    /// The arguments; {pty}, {missing}, {blocked} stand for the pty, a port that does not exist and a
    /// file under a regular file.
    QStringList arguments;
    bool storeOnEthernet = false; ///< last used on Ethernet to the listener (else serial on the pty)
    bool holdLocalPort = false;   ///< another socket holds the stored local UDP port
    bool autoLogBlocked = false;  ///< automatic logging to a file that cannot be written
    bool settingsBlocked = false; ///< the settings file cannot be written
    QStringList stderrLines;      ///< each one a whole line of stderr ({listener} is its port)
    int status;
    Arrives arrives;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class UnattendedFailures : public ::testing::TestWithParam<FailureCase> {};

// Each failure the log shows also reaches stderr, and the exit status says what failed: 2 for the
// command line, 3 for a connection or message, the highest when several fail; nothing goes anywhere
// but where the command line or the settings said.
TEST_P(UnattendedFailures, ReachStderrAndTheExitStatus) {
    const FailureCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    QFile regularFile(home.filePath("not-a-folder"));
    ASSERT_TRUE(regularFile.open(QIODevice::WriteOnly));
    regularFile.close();
    const QString blocked = regularFile.fileName() + "/file";
    const QString missing = QStringLiteral("/dev/veskterm-no-such-port");

    const QString settings = c.settingsBlocked ? blocked : FreshSettingsPath();
    if (!c.settingsBlocked) {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("CheckUpdateOnLaunch", 0);
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("Connection", c.storeOnEthernet ? 1 : 0);
        store.WriteString("Protocol", "Pioneer");
        store.WriteString("ComPort", pty.SlavePath());
        store.WriteString("BaudRate", "9600");
        store.WriteString("ProductIPAddress", "127.0.0.1");
        store.WriteDword("ProductUDPPort", listener.localPort());
        store.WriteDword("LocalUDPPort", c.holdLocalPort ? holder.localPort() : 0);
        store.WriteDword("AutoLog", c.autoLogBlocked ? 1 : 0);
        store.WriteString("AutoLogFile", blocked);
        ASSERT_TRUE(store.EndBatch());
    }
    QStringList arguments;
    for (const QString& a : c.arguments)
        arguments << (a == "{pty}" ? pty.SlavePath() : a == "{missing}" ? missing : a);

    // Settings that cannot be written cannot hold a local port either: that run has a network of its
    // own, where nothing it sends could arrive anyway.
    ProgramCommand command{QStringLiteral(VESKTERM_BINARY), arguments};
    if (c.settingsBlocked) {
        const std::optional<ProgramCommand> own = InOwnNetwork(command.program, command.arguments);
        if (!own)
            SKIP_OR_FAIL_ON_CI("no network namespace of its own here (unshare -n needs root)");
        command = *own;
    }

    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    program.start(command.program, command.arguments);
    ASSERT_TRUE(program.waitForStarted());
    const bool ended = program.waitForFinished(15000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the run hung";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status);

    const QString err = QString::fromUtf8(program.readAllStandardError());
    for (QString line : c.stderrLines) {
        line.replace("{listener}", QString::number(listener.localPort()))
            .replace("{holder}", QString::number(holder.localPort()))
            .replace("{missing}", QRegularExpression::escape(missing))
            .replace("{blocked}", QRegularExpression::escape(blocked));
        EXPECT_TRUE(err.contains(QRegularExpression("(^|\n)VeskTerm: " + line + "\n")))
            << line.toStdString() << "\n"
            << err.toStdString();
    }

    // The program has ended: whatever it sent is already waiting, so a short wait checks "nothing".
    const QByteArray onThePty = pty.Drain(300);
    listener.waitForReadyRead(300);
    QByteArray atTheListener;
    while (listener.hasPendingDatagrams())
        atTheListener += listener.receiveDatagram().data();
    EXPECT_EQ(kTimeOnTheWire.match(QString::fromLatin1(onThePty)).hasMatch(), c.arrives == Arrives::OnThePty)
        << onThePty.toStdString();
    EXPECT_EQ(kTimeOnTheWire.match(QString::fromLatin1(atTheListener)).hasMatch(),
              c.arrives == Arrives::AtTheListener)
        << atTheListener.toStdString();
    if (c.arrives == Arrives::Nowhere) {
        EXPECT_TRUE(onThePty.isEmpty()) << onThePty.toStdString();
        EXPECT_TRUE(atTheListener.isEmpty()) << atTheListener.toStdString();
    }
}

const QString kNotOpened =
    QStringLiteral("-Serial {missing}: the port could not be opened \\(.+\\); nothing is "
                   "sent through another connection\\.");

INSTANTIATE_TEST_SUITE_P(
    Table, UnattendedFailures,
    ::testing::Values(
        FailureCase{"Sent",
                    {"-Serial", "{pty}", "-SendPCTime", "-Exit"},
                    false,
                    false,
                    false,
                    false,
                    {},
                    0,
                    Arrives::OnThePty},
        FailureCase{"SentOverEthernet",
                    {"-Ethernet", "127.0.0.1", "-SendPCTime", "-Exit"},
                    false,
                    false,
                    false,
                    false,
                    {},
                    0,
                    Arrives::AtTheListener},
        FailureCase{"UnknownSwitch",
                    {"-Foo", "-Serial", "{pty}", "-SendPCTime", "-Exit"},
                    false,
                    false,
                    false,
                    false,
                    {"Command Line Error"},
                    2,
                    Arrives::OnThePty},
        // The stored connection is Ethernet to the listener: the port named instead must not fall back to it.
        FailureCase{"SerialPortThatDoesNotOpen",
                    {"-Serial", "{missing}", "-SendPCTime", "-SendPCDate", "-Exit"},
                    true,
                    false,
                    false,
                    false,
                    {kNotOpened, "Message not sent! Unable to open selected port!"},
                    3,
                    Arrives::Nowhere},
        // The stored connection is serial on the pty: Ethernet was named, so nothing may go to the pty.
        FailureCase{
            "LocalUdpPortHeld",
            {"-Ethernet", "127.0.0.1", "-SendPCTime", "-Exit"},
            false,
            true,
            false,
            false,
            {"Failed to open UDP Port",
             "-Ethernet 127\\.0\\.0\\.1: local UDP port {holder} could not be opened \\(.+\\); nothing "
             "is sent through another connection\\.",
             "Message not sent! Unable to send to 127\\.0\\.0\\.1:{listener}!"},
            3,
            Arrives::Nowhere},
        FailureCase{
            "AddressThatIsNotDottedIPv4",
            {"-Ethernet", "no-such-host.invalid", "-SendPCTime", "-Exit"},
            false,
            false,
            false,
            false,
            {"-Ethernet no-such-host\\.invalid: not a dotted IPv4 address; nothing can be sent to it\\.",
             "Message not sent! Unable to send to no-such-host\\.invalid:{listener}!"},
            3,
            Arrives::Nowhere},
        FailureCase{"SeveralFailuresGiveTheHighest",
                    {"-Foo", "-Serial", "{missing}", "-SendPCTime", "-Exit"},
                    true,
                    false,
                    false,
                    false,
                    {"Command Line Error", kNotOpened, "Message not sent! Unable to open selected port!"},
                    3,
                    Arrives::Nowhere},
        FailureCase{"CommandLineErrorAndUnsavedSettings",
                    {"-Foo", "-Exit"},
                    false,
                    false,
                    false,
                    true,
                    {"Command Line Error", "The settings could not be saved to {blocked}: .+"},
                    2,
                    Arrives::Nowhere},
        // The time was sent: a log file that cannot be written is said on stderr, the status stays 0.
        FailureCase{"AutoLogFileThatCannotBeWritten",
                    {"-Serial", "{pty}", "-SendPCTime", "-Exit"},
                    false,
                    false,
                    true,
                    false,
                    {"Unable to log to file {blocked}: .+"},
                    0,
                    Arrives::OnThePty}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

} // namespace
// A log file that is a FIFO nobody reads would block open() for ever: the run refuses it at once,
// says so on stderr, does its work and saves.
TEST(UnattendedRun, AFifoAsTheLogFileIsRefusedAndTheRunGoesOn) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    const QString fifo = home.filePath("log-pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString settings = FreshSettingsPath();
    {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("AutoLog", 1);
        store.WriteString("AutoLogFile", fifo);
        store.WriteDword("LocalUDPPort", 0);
        store.WriteDword("CheckUpdateOnLaunch", 0);
        ASSERT_TRUE(store.EndBatch());
    }
    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    program.start(QStringLiteral(VESKTERM_BINARY), SendTimeAndExit(pty));
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray wire = pty.Read(11, 15000);
    const bool ended = program.waitForFinished(15000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the run hung on the FIFO"; // a blocked open never ends
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(kTimeOnTheWire.match(QString::fromLatin1(wire)).hasMatch()) << wire.toStdString();
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains("VeskTerm: Unable to log to file " + fifo +
                             ": it is a named pipe (FIFO), not a regular file"))
        << err.toStdString();
    SettingsStore saved(settings);
    EXPECT_EQ(saved.ReadString("ComPort"), pty.SlavePath());
    EXPECT_EQ(saved.ReadString("AutoLogFile"), fifo); // the setting is kept, only not used
}

// A scheduled job that forgot -Exit: without a display nobody could close the window, so the run
// ends by itself once its switches ran, and says so.
TEST(UnattendedRun, WithoutADisplayTheRunEndsOnceTheSwitchesRan) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    StoreAnyLocalPort(settings);
    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    QStringList arguments = SendTimeAndExit(pty);
    arguments.removeAll("-Exit");
    program.start(QStringLiteral(VESKTERM_BINARY), arguments);
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray wire = pty.Read(11, 15000);
    const bool ended = program.waitForFinished(15000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the run kept going without a display";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(kTimeOnTheWire.match(QString::fromLatin1(wire)).hasMatch()) << wire.toStdString();
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains("VeskTerm: no display: ending once the switches have run, as with -Exit.\n"))
        << err.toStdString();
    SettingsStore saved(settings);
    EXPECT_EQ(saved.ReadString("ComPort"), pty.SlavePath());
}

// Ended from outside while its window is up: the display goes away, or a logout or kill sends
// SIGTERM or SIGHUP. Each time the program saves, lets go of its UDP port and ends at once.
TEST(UnattendedRun, EndedFromOutsideItSavesAndReleasesItsPort) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        SKIP_OR_FAIL_ON_CI("needs Xvfb");
    struct Case {
        const char* how;
        int signal;        ///< 0: the X server ends
        bool fromTerminal; ///< started with a terminal as stdin
        const char* said;
    };
    const Case cases[] = {
        {"the X server ends", 0, false, "VeskTerm: the display connection was lost; saving the settings.\n"},
        {"SIGTERM", SIGTERM, false, "VeskTerm: ended by SIGTERM; saving the settings.\n"},
        {"SIGHUP", SIGHUP, false, "VeskTerm: ended by SIGHUP; saving the settings.\n"},
        {"Ctrl+C in a terminal", SIGINT, true, "VeskTerm: ended by SIGINT; saving the settings.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PrivateXServer x;
        ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
        QTemporaryDir home;
        const QString settings = FreshSettingsPath();
        {
            SettingsStore store(settings);
            store.BeginBatch();
            store.WriteDword("Product", quint32(ProductPosition("Sarabande")));
            store.WriteDword("Connection", 1);
            store.WriteString("ProductIPAddress", "127.0.0.2");
            store.WriteDword("LocalUDPPort", 0); // the system's choice, found below
            store.WriteDword("CheckUpdateOnLaunch", 0);
            ASSERT_TRUE(store.EndBatch());
        }
        QProcessEnvironment env = JobEnvironment(home.path(), settings, home.path());
        env.insert("DISPLAY", x.Display());
        QProcess program;
        program.setProcessEnvironment(env);
        PtyPair terminal;
        if (c.fromTerminal) {
            ASSERT_TRUE(terminal.IsValid());
            const QByteArray tty = QFile::encodeName(terminal.SlavePath());
            program.setChildProcessModifier([tty] {
                const int fd = ::open(tty.constData(), O_RDWR | O_NOCTTY);
                if (fd >= 0)
                    ::dup2(fd, STDIN_FILENO);
            });
        }
        // The run's own changes, which only the save on the way out keeps.
        program.start(QStringLiteral(VESKTERM_BINARY), {"-Product", "Sonnet", "-Ethernet", "127.0.0.1"});
        ASSERT_TRUE(program.waitForStarted());
        quint16 port = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<quint16> held = UdpPortsHeldBy(program.processId());
                port = held.value(0);
                return !held.isEmpty();
            },
            15000))
            << "the program opens its UDP port: " << program.readAllStandardError().toStdString();
        QTest::qWait(1500); // the window is up and running
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

        QElapsedTimer clock;
        clock.start();
        if (c.signal == 0)
            x.End();
        else
            ::kill(pid_t(program.processId()), c.signal);
        const bool ended = program.waitForFinished(10000);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "still running";
        EXPECT_LT(clock.elapsed(), 5000); // a second, given room for a loaded machine
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
        EXPECT_TRUE(UdpPortIsFree(port));
        SettingsStore saved(settings);
        EXPECT_EQ(saved.ReadDword("Product").value, quint32(ProductPosition("Sonnet")));
        EXPECT_EQ(saved.ReadString("ProductIPAddress"), "127.0.0.1");
        EXPECT_EQ(saved.ReadDword("Connection").value, 1u);
    }
}
