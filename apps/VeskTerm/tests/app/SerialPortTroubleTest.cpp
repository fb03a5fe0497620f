// A port that will not open says why; a stable by-id name follows its device; a lost adapter that
// returns under the same stable name is reopened by itself.
#include "channels/SerialChannel.h"
#include "channels/SerialPortList.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/SessionFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
const QString kNotOpened = QStringLiteral("Message not sent! Unable to open selected port!");

/// The CPU time this process has used so far, all its threads together.
double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

/// Points the by-id folder at a test folder for as long as it lives.
class ByIdFolder {
public:
    ByIdFolder() : m_saved(qgetenv("VESKTERM_SERIAL_BY_ID_DIR")) {
        qputenv("VESKTERM_SERIAL_BY_ID_DIR", m_dir.path().toLocal8Bit());
    }
    ~ByIdFolder() { qputenv("VESKTERM_SERIAL_BY_ID_DIR", m_saved); }
    QString Path() const { return m_dir.path(); }
    /// Makes (or moves) the link name -> target; returns the link's path.
    QString Link(const QString& name, const QString& target) const {
        const QString link = m_dir.filePath(name);
        QFile::remove(link);
        EXPECT_TRUE(QFile::link(target, link));
        return link;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

bool CanRunAsAnotherUser() {
    return ::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty() &&
           QFileInfo(QStringLiteral(VESKTERM_BINARY)).permission(QFile::ExeOther);
}

/// A group that is not root's, as a device's group would be ("dialout" on Debian).
std::pair<gid_t, QString> DeviceGroup() {
    if (const group* gr = ::getgrnam("dialout"))
        return {gr->gr_gid, QStringLiteral("dialout")};
    return {20, QStringLiteral("20")};
}

struct RunResult {
    int exitCode = -1;
    QString err;
};

/// The real program run unattended as the unprivileged user, with its settings in a folder that
/// user may write.
RunResult RunAsNobody(const QStringList& arguments, const QTemporaryDir& home) {
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString settings = home.filePath("VeskTerm.conf");
    StoreAnyLocalPort(settings);
    QFile::setPermissions(settings,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    QProcessEnvironment env = JobEnvironment(home.path(), settings);
    // The unprivileged user may not use root's runtime folder.
    env.insert("XDG_RUNTIME_DIR", home.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                         QStringLiteral(VESKTERM_BINARY)} +
                                 arguments);
    RunResult result;
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the run did not end";
        return result;
    }
    result.exitCode = program.exitCode();
    result.err = QString::fromUtf8(program.readAllStandardError());
    return result;
}

/// Another program, run as the unprivileged user, that holds the port open exclusively.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const QString& path) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const QByteArray device = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls between fork and _exit.
            ::close(ready[0]);
            ::prctl(PR_SET_NAME, "portholder", 0, 0, 0);
            if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0)
                ::_exit(1);
            // A program the user started is readable in /proc by that user; a process that changed
            // its user is not, unless it says so.
            ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
            const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY);
            if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0)
                ::_exit(2);
            const char ok = 'k';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(3);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        m_ready = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'k';
        ::close(ready[0]);
    }
    ~ExclusiveHolder() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ready() const { return m_ready; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

/// Runs the rest of a scope with the effective user of nobody (the real user stays root, so it can
/// be given back); root would open any device whatever its mode.
class AsNobody {
public:
    AsNobody() { m_ok = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0; }
    ~AsNobody() {
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace

using SerialPortTrouble = SessionFixture;

// The failure line stays; the next line says what is wrong and how to fix it.
TEST_F(SerialPortTrouble, TheLogSaysWhyThePortWouldNotOpen) {
    const ByIdFolder byId;
    struct Case {
        const char* what;
        QString port;
        bool asNobody;
        QStringList reason;
    };
    const auto [gid, groupName] = DeviceGroup();
    const Case cases[] = {
        {"missing device",
         "/dev/veskterm-no-such-port",
         false,
         {"/dev/veskterm-no-such-port is not there: the device is gone"}},
        {"stable name whose device was pulled",
         byId.Link("usb-Gone_Adapter-if00-port0", "/dev/veskterm-gone"),
         false,
         {"is not there: the device is gone"}},
        {"device of another group",
         pty.SlavePath(),
         true,
         {"Permission denied for " + pty.SlavePath(), "group \"" + groupName + "\"",
          "\"sudo usermod -aG " + groupName + " nobody\"", "log out and log in again"}},
    };
    ASSERT_EQ(::chown(QFile::encodeName(pty.SlavePath()).constData(), 0, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pty.SlavePath()).constData(), 0660), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asNobody && ::geteuid() != 0) {
            std::printf("skipped: %s needs root to become another user\n", c.what);
            continue;
        }
        session = MakeSession();
        session->Settings().comPort = c.port;
        session->ChooseStartupProduct();
        QString log;
        {
            std::optional<AsNobody> nobody;
            if (c.asNobody) {
                nobody.emplace();
                ASSERT_TRUE(nobody->Ok());
            }
            session->OpenStoredConnection();
            session->SendCommand("?V", true);
            log = session->LogText();
        }
        const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << log.toStdString();
        EXPECT_EQ(lines[lines.size() - 2], kNotOpened) << log.toStdString();
        for (const QString& part : c.reason)
            EXPECT_TRUE(lines.last().contains(part))
                << lines.last().toStdString() << "\nmissing: " << part.toStdString();
    }
}

// Unattended, both lines go to stderr too: a device of a group the user is not in, and a port
// another program holds exclusively (which root could still open, so the run is as another user).
TEST(SerialPortTroubleRun, StderrSaysWhyThePortWouldNotOpen) {
    if (!CanRunAsAnotherUser())
        SKIP_OR_FAIL_ON_CI("needs root, setpriv and a program others may run");
    const auto [gid, groupName] = DeviceGroup();
    struct Case {
        const char* what;
        mode_t mode;
        bool held;
    };
    for (const Case& c :
         {Case{"group device, mode 0600", 0600, false}, Case{"held exclusively", 0666, true}}) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        const QByteArray slave = QFile::encodeName(pty.SlavePath());
        ASSERT_EQ(::chown(slave.constData(), 0, gid), 0);
        ASSERT_EQ(::chmod(slave.constData(), c.mode), 0);
        std::optional<ExclusiveHolder> holder;
        if (c.held) {
            holder.emplace(pty.SlavePath());
            ASSERT_TRUE(holder->Ready());
        }
        QTemporaryDir home;
        const RunResult run =
            RunAsNobody({"-Product", "Cinder", "-Serial", pty.SlavePath(), "-SendPCTime", "-Exit"}, home);
        EXPECT_TRUE(run.err.contains("VeskTerm: " + kNotOpened + "\nVeskTerm: ")) << run.err.toStdString();
        if (c.held) {
            EXPECT_TRUE(run.err.contains(pty.SlavePath() +
                                         " is busy: another program holds it: portholder (process " +
                                         QString::number(holder->Pid()) + ")"))
                << run.err.toStdString();
        } else {
            EXPECT_TRUE(run.err.contains("Permission denied for " + pty.SlavePath() +
                                         ": it belongs to the group \"" + groupName + "\""))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("\"sudo usermod -aG " + groupName +
                                         " nobody\", then log out and log in again"))
                << run.err.toStdString();
        }
        EXPECT_EQ(pty.Drain(200), QByteArray()) << "nothing reached the port";
    }
}

// The stored stable name is opened through its link: moved to another device between two runs, the
// time goes to the device the link names now, and the stored name stays the stable one.
TEST(SerialStableNameRun, TheStoredStableNameFollowsTheDevice) {
    QTemporaryDir byId;
    const QString link = byId.filePath("usb-Vesk_Adapter_A1-if00-port0");
    const QString settings = FreshSettingsPath();
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[VeskTerm]\nConnection=0\nLocalUDPPort=0\nComPort=" + link.toUtf8() + "\n");
    }
    PtyPair first;
    PtyPair second;
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    for (const PtyPair* device : {&first, &second}) {
        SCOPED_TRACE(device->SlavePath().toStdString());
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(device->SlavePath(), link));
        QTemporaryDir home;
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH"));
        env.insert("HOME", home.path());
        env.insert("TMPDIR", home.path());
        env.insert("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
        env.insert("VESKTERM_SETTINGS", settings);
        env.insert("VESKTERM_SERIAL_PORTS", "");
        env.insert("VESKTERM_SERIAL_BY_ID_DIR", byId.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VESKTERM_BINARY), {"-Product", "Cinder", "-SendPCTime", "-Exit"});
        const QByteArray wire = const_cast<PtyPair*>(device)->Read(11, 15000);
        ASSERT_TRUE(program.waitForFinished(15000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(wire.endsWith("TI\r")) << wire.toStdString();
        const PtyPair* other = device == &first ? &second : &first;
        EXPECT_EQ(const_cast<PtyPair*>(other)->Drain(200), QByteArray());
        EXPECT_EQ(SettingsStore(settings).ReadString("ComPort"), link);
    }
}

// The status line shows a stable name with the kernel name it reaches now.
TEST_F(SerialPortTrouble, StatusShowsTheStableNameWithItsKernelName) {
    const ByIdFolder byId;
    const QString link = byId.Link("usb-Vesk_Adapter_A1-if00-port0", pty.SlavePath());
    session->Probe(link);
    session->ChooseStartupProduct();
    session->OpenStoredConnection();
    ASSERT_TRUE(session->SerialPort().IsOpen());
    const QString kernel = pty.SlavePath().mid(QStringLiteral("/dev/").size());
    EXPECT_EQ(session->StatusLines().value(1), "Port:\t\t " + link + " (" + kernel + ")");
    QFile::remove(link);
    EXPECT_EQ(session->StatusLines().value(1), "Port:\t\t " + link + " (not connected)");
}

// The adapter is pulled (its pty closed, its link gone) and comes back as another device under the
// same stable name, three times in a row. Each loss is said once, each return reopens the port by
// itself and sends nothing, replies arrive again, and the dead line is never read in a loop meanwhile
// (the process's CPU time across each cycle stays far below the time it took).
TEST_F(SerialPortTrouble, AReturningAdapterIsReopenedWhileWatching) {
    const ByIdFolder byId;
    const QString name = QStringLiteral("usb-Vesk_Adapter_A1-if00-port0");
    auto adapter = std::make_unique<PtyPair>();
    ASSERT_TRUE(adapter->IsValid());
    const QString link = byId.Link(name, adapter->SlavePath());
    session = MakeSession();
    session->Probe(link);
    session->ChooseStartupProduct();
    session->Settings().serialReconnect = true;
    session->OpenStoredConnection();
    ASSERT_TRUE(session->SerialPort().IsOpen());
    const QString lost = "Serial port " + link + " lost";

    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        adapter.reset();
        QFile::remove(link);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().count(lost) == loss; }))
            << "the loss logged: " << session->LogText().toStdString();
        EXPECT_FALSE(session->SerialPort().IsOpen());
        QTest::qWait(700); // away for a while, as a pulled adapter is

        adapter = std::make_unique<PtyPair>();
        ASSERT_TRUE(adapter->IsValid());
        byId.Link(name, adapter->SlavePath());
        const QString back =
            "Serial port " + link + " is back (" + adapter->SlavePath().mid(5) + "); reopened.\r\n";
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith(back); }))
            << "the return logged: " << session->LogText().toStdString();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double seconds = double(wall.elapsed()) / 1000.0;
        EXPECT_LT(cpu, 0.25 * seconds)
            << cpu << " s of CPU in " << seconds << " s: the process spun while the adapter was away";
        EXPECT_EQ(session->LogText().count(lost), loss) << "each loss is said once";
        EXPECT_TRUE(session->SerialPort().IsOpen());
        EXPECT_EQ(adapter->Silence(), QByteArray()) << "the reopening sends nothing";
        adapter->Write("R\r");
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith("R<0D>\r\n"); }))
            << "the reply logged: " << session->LogText().toStdString();
        session->SendCommand("?V", true);
        EXPECT_EQ(adapter->Read(3), QByteArray("?V\r"));
    }
}

// With reopening turned off, the returning adapter is left alone until the next send opens it.
TEST_F(SerialPortTrouble, WithReopeningOffAReturningAdapterWaitsForTheNextSend) {
    const ByIdFolder byId;
    const QString name = QStringLiteral("usb-Vesk_Adapter_A1-if00-port0");
    auto before = std::make_unique<PtyPair>();
    ASSERT_TRUE(before->IsValid());
    const QString link = byId.Link(name, before->SlavePath());
    session->Probe(link);
    session->ChooseStartupProduct();
    session->Settings().serialReconnect = false;
    session->OpenStoredConnection();
    ASSERT_TRUE(session->SerialPort().IsOpen());

    before.reset();
    QFile::remove(link);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().contains("Serial port " + link + " lost"); }))
        << "the loss logged: " << session->LogText().toStdString();
    EXPECT_FALSE(session->SerialPort().IsOpen());

    PtyPair after;
    ASSERT_TRUE(after.IsValid());
    byId.Link(name, after.SlavePath());
    EXPECT_EQ(after.Drain(2500), QByteArray());
    EXPECT_FALSE(session->SerialPort().IsOpen());
    EXPECT_FALSE(session->LogText().contains("is back"));
    session->SendCommand("?V", true);
    EXPECT_EQ(after.Read(3), QByteArray("?V\r"));
    EXPECT_TRUE(session->SerialPort().IsOpen());
}

// The reopening setting is kept once turned off, and a file that never turned it off keeps its
// usual values.
TEST(SerialReconnectSetting, IsKeptOnceTurnedOff) {
    SettingsStore store(FreshSettingsPath());
    TerminalSettings settings;
    ASSERT_TRUE(settings.Save(store));
    EXPECT_FALSE(store.HasValue("SerialReconnect"));
    settings.serialReconnect = false;
    ASSERT_TRUE(settings.Save(store));
    TerminalSettings loaded;
    ASSERT_TRUE(loaded.Load(SettingsStore(store.FilePath()), 1));
    EXPECT_FALSE(loaded.serialReconnect);
    loaded.serialReconnect = true;
    ASSERT_TRUE(loaded.Save(store));
    TerminalSettings again;
    again.serialReconnect = false;
    ASSERT_TRUE(again.Load(SettingsStore(store.FilePath()), 1));
    EXPECT_TRUE(again.serialReconnect) << "turned on again, it is written as on";
}
