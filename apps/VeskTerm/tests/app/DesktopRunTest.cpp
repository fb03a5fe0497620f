// Runs of the real program as a desktop meets them: under a Wayland compositor that goes away, and
// without a display, where stderr must carry the program's own lines only.
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
