// Runs of the real program as a desktop meets them: under a Wayland compositor or an X display that
// goes away, and without a display, where stderr must carry the program's own lines only.
#include "app/VeskTermApp.h"
#include "settings/SettingsStore.h"
#include "support/PrivateXServer.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// A headless weston of the test's own: its own runtime folder and socket, so runs at the same time
/// never meet.
class PrivateWeston {
public:
    PrivateWeston() {
        // The program needs the toolkit's Wayland plugin (qt6-wayland) as well as the compositor.
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               QStringLiteral("/platforms/libqwayland-generic.so");
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty() ||
            !QFileInfo::exists(plugin) || !m_runtime.isValid())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("weston"), {"--backend=headless-backend.so", "--socket=" + kSocket,
                                                  "--idle-time=0", "--no-config"});
        if (!m_server.waitForStarted(5000))
            return;
        const QString socket = m_runtime.filePath(kSocket);
        if (QTest::qWaitFor(
                [&] { return QFileInfo::exists(socket) || m_server.state() != QProcess::Running; }, 15000) &&
            m_server.state() == QProcess::Running)
            m_running = true;
    }
    ~PrivateWeston() { End(); }
    PrivateWeston(const PrivateWeston&) = delete;
    PrivateWeston& operator=(const PrivateWeston&) = delete;

    bool Running() const { return m_running; }
    /// What a client needs to reach it.
    void AddTo(QProcessEnvironment& env) const {
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("WAYLAND_DISPLAY", kSocket);
        env.insert("QT_QPA_PLATFORM", "wayland");
    }
    QString Output() { return QString::fromUtf8(m_server.readAll()); }
    void End() { EndChild(m_server); }

private:
    inline static const QString kSocket = QStringLiteral("veskterm-test");
    QTemporaryDir m_runtime;
    QProcess m_server;
    bool m_running = false;
};

/// Whether the process has the file open (its /proc fd links).
bool HoldsPath(qint64 pid, const QString& path) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == path)
            return true;
    return false;
}

/// Fills the way from the pty's serial side to the test, as a line that takes nothing more: what the
/// program sends next waits in its own queue. The bytes written, or -1.
qsizetype FillTheLine(const PtyPair& pty) {
    const int fd = ::open(QFile::encodeName(pty.SlavePath()).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    qsizetype written = 0;
    // Room frees up in steps as the system moves bytes towards the reading side: full is when a
    // moment later not one more byte goes in.
    for (qsizetype chunk = 4096; chunk > 0;) {
        const ssize_t n = ::write(fd, QByteArray(chunk, 'f').constData(), size_t(chunk));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EAGAIN) {
            if (chunk == 1) {
                QTest::qWait(100);
                if (::write(fd, "f", 1) != 1)
                    break;
                ++written;
            }
            chunk = std::max<qsizetype>(chunk / 2, 1);
        } else {
            written = -1;
            break;
        }
    }
    ::close(fd);
    return written;
}

} // namespace

// The compositor goes away while the window is up: the run's changes are saved and it ends at once,
// as when an X display is lost.
TEST(DesktopRun, TheCompositorEndingSavesTheSettings) {
    PrivateWeston weston;
    if (!weston.Running())
        SKIP_OR_FAIL_ON_CI("needs weston with its headless backend and qt6-wayland: " +
                           weston.Output().toStdString());
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("Product", quint32(ProductPosition("Sarabande")));
        store.WriteDword("Connection", 1);
        store.WriteString("ProductIPAddress", "127.0.0.2");
        store.WriteDword("LocalUDPPort", 0); // the system's choice; nothing is sent
        store.WriteDword("CheckUpdateOnLaunch", 0);
        ASSERT_TRUE(store.EndBatch());
    }
    QProcessEnvironment env = JobEnvironment(home.path(), settings, home.path());
    weston.AddTo(env);
    QProcess program;
    program.setProcessEnvironment(env);
    // The run's own change, which only the save on the way out keeps.
    program.start(QStringLiteral(VESKTERM_BINARY), {"-Product", "Sonnet"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !UdpPortsHeldBy(program.processId()).isEmpty(); }, 15000))
        << "the program opens its UDP port: " << program.readAllStandardError().toStdString();
    QTest::qWait(1500); // the window is up and running
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    QElapsedTimer clock;
    clock.start();
    weston.End();
    const bool ended = program.waitForFinished(10000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "still running";
    EXPECT_LT(clock.elapsed(), 5000); // a second, given room for a loaded machine
    const QByteArray err = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("VeskTerm: the display connection was lost; saving the settings.\n"))
        << err.toStdString();
    EXPECT_EQ(SettingsStore(settings).ReadDword("Product").value, quint32(ProductPosition("Sonnet")));
}

// The X display or the compositor goes away while bytes sent are still queued for a serial line that
// takes nothing: as at a normal close they go out before the end, and a line that never takes them
// is reported within the write time-out, on stderr and in the status, as nobody sees the window.
TEST(DesktopRun, TheDisplayEndingFinishesSendingFirst) {
    const QRegularExpression time("^f*[0-2]\\d:[0-5]\\d:[0-5]\\dTI\r$");
    const QString notWritten =
        QStringLiteral("VeskTerm: Message not sent! Unable to write to selected port!\n");
    struct Case {
        const char* how;
        bool wayland;
        bool lineTakes; ///< the test reads the line once the display is gone
        int status;
    };
    // The compositor's rows last: without weston the test ends there.
    const Case cases[] = {
        {"X: the line takes the bytes", false, true, CVeskTermApp::kExitEverythingSent},
        {"X: the line takes nothing", false, false, CVeskTermApp::kExitNotSent},
        {"Wayland: the line takes the bytes", true, true, CVeskTermApp::kExitEverythingSent},
        {"Wayland: the line takes nothing", true, false, CVeskTermApp::kExitNotSent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::optional<PrivateXServer> x;
        std::optional<PrivateWeston> weston;
        QTemporaryDir home;
        const QString settings = FreshSettingsPath();
        {
            SettingsStore store(settings);
            store.BeginBatch();
            store.WriteDword("LocalUDPPort", 0);
            store.WriteDword("CheckUpdateOnLaunch", 0);
            ASSERT_TRUE(store.EndBatch());
        }
        QProcessEnvironment env = JobEnvironment(home.path(), settings, home.path());
        if (c.wayland) {
            weston.emplace();
            if (!weston->Running())
                SKIP_OR_FAIL_ON_CI("needs weston with its headless backend and qt6-wayland: " +
                                   weston->Output().toStdString());
            weston->AddTo(env);
        } else {
            if (QStandardPaths::findExecutable("Xvfb").isEmpty())
                SKIP_OR_FAIL_ON_CI("needs Xvfb");
            x.emplace();
            ASSERT_FALSE(x->Display().isEmpty()) << "Xvfb did not start";
            env.insert("DISPLAY", x->Display());
        }
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        const qsizetype filler = FillTheLine(pty);
        ASSERT_GT(filler, 0);
        QProcess program;
        program.setProcessEnvironment(env);
        // The time is sent as the run starts, and waits behind the filled line.
        program.start(QStringLiteral(VESKTERM_BINARY),
                      {"-Product", "Cinder", "-Serial", pty.SlavePath(), "-SendPCTime"});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return HoldsPath(program.processId(), pty.SlavePath()); }, 15000))
            << "the program opens the port: " << program.readAllStandardError().toStdString();
        QTest::qWait(1500); // the window is up and running, well within the write time-out
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

        QElapsedTimer clock;
        clock.start();
        if (c.wayland)
            weston->End();
        else
            x->End();
        QByteArray line;
        if (c.lineTakes)
            line = pty.Read(int(filler) + 11, 8000);
        // Reading ran the event loop: the program may have been seen to end already.
        const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(15000);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "still running";
        line += pty.Drain(200);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), c.status) << err.toStdString();
        EXPECT_TRUE(err.contains("VeskTerm: the display connection was lost; saving the settings.\n"))
            << err.toStdString();
        if (c.lineTakes) {
            EXPECT_TRUE(time.match(QString::fromLatin1(line)).hasMatch()) << line.right(40).toStdString();
            EXPECT_FALSE(err.contains(notWritten)) << err.toStdString();
        } else {
            EXPECT_TRUE(err.contains(notWritten)) << err.toStdString();
            EXPECT_EQ(line, QByteArray(filler, 'f')) << "nothing of the time reached the line";
            // The write time-out (5 s), given room for a loaded machine.
            EXPECT_LT(clock.elapsed(), 10000);
        }
        EXPECT_EQ(SettingsStore(settings).ReadString("ComPort"), pty.SlavePath());
    }
}

// A scheduled run without a display: the toolkit's notes ("This plugin does not support
// propagateSizeHints()", "QStandardPaths: XDG_RUNTIME_DIR not set ...") never reach stderr, which a
// scheduler mails to someone; the program's own lines do.
TEST(DesktopRun, AnUnattendedRunSaysOnlyItsOwnLines) {
    struct Case {
        const char* how;
        QStringList arguments;
    };
    const Case cases[] = {
        {"no switches", {"-Product", "Sonnet"}},
        {"-Exit", {"-Product", "Sonnet", "-Exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir home;
        const QString settings = FreshSettingsPath();
        StoreAnyLocalPort(settings);
        QProcessEnvironment env = JobEnvironment(home.path(), settings, home.path());
        env.remove("XDG_RUNTIME_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VESKTERM_BINARY), c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(err.contains("VeskTerm: no display")) << err.toStdString(); // its own lines still come
        for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith("VeskTerm: ")) << line.toStdString();
    }
}
