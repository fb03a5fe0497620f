// The real program at its window, on a settings file of its own, with a person adding custom strings
// on the Custom page (the robot of support/ProgramRobot.cpp, loaded into the program).
#include "catalogue/CustomStringList.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// One run of the real program offscreen that stays at its window (its one script step waits a
/// minute) while the robot adds the strings; the test ends it.
class RunAtTheWindow {
public:
    RunAtTheWindow(const QTemporaryDir& home, const QString& settings, const QString& name,
                   const QStringList& strings, bool waitForGo = false)
        : m_done(home.filePath(name + ".done")), m_go(home.filePath(name + ".go")) {
        QProcessEnvironment env = JobEnvironment(home.path(), settings);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LD_PRELOAD", VESKTERM_TEST_ROBOT);
        env.insert("VESKTERM_ROBOT_ADD_STRINGS", strings.join('\n'));
        env.insert("VESKTERM_ROBOT_DONE", m_done);
        if (waitForGo)
            env.insert("VESKTERM_ROBOT_GO", m_go);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(VESKTERM_BINARY), {"-Wait", "60000"});
    }
    ~RunAtTheWindow() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    /// Waits until the robot reported the line count times (the window is up: "ready").
    bool WaitFor(const QString& line, int count = 1) {
        return QTest::qWaitFor(
            [&] {
                QFile done(m_done);
                return done.open(QIODevice::ReadOnly) &&
                       done.readAll().count((line + '\n').toUtf8()) >= count;
            },
            20000);
    }
    void Go() {
        QFile go(m_go);
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    }
    /// SIGKILL: nothing of the program runs after it, no save on closing.
    void Kill() {
        m_process.kill();
        ASSERT_TRUE(m_process.waitForFinished(10000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::CrashExit);
    }
    /// SIGTERM: the program closes its window, saving as a close does.
    void Terminate() {
        m_process.terminate();
        ASSERT_TRUE(m_process.waitForFinished(20000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    }
    std::string Err() { return m_process.readAllStandardError().toStdString(); }

private:
    QString m_done;
    QString m_go;
    QProcess m_process;
};

void Seed(const QString& path, const QByteArray& contents) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contents);
}

/// The saved rows, one "name = string" line each.
std::string SavedRows(const QString& path) {
    CustomStringList strings;
    strings.Load(SettingsStore(path));
    QString shown;
    for (const CustomStringList::Row& row : strings.Rows())
        shown += row.name + " = " + row.string + '\n';
    return shown.toStdString();
}

} // namespace

// A string added is in the file at once: a session killed afterwards keeps it.
TEST(CustomStringsRun, AStringAddedIsInTheFileWhenTheProgramIsKilled) {
    QTemporaryDir home;
    const QString settings = home.filePath("VeskTerm.conf");
    Seed(settings, "[VeskTerm]\nCheckUpdateOnLaunch=0\nLocalUDPPort=0\n");
    RunAtTheWindow run(home, settings, "run", {"Play clip 5\t\"5PL\" h0D"});
    ASSERT_TRUE(run.WaitFor("added Play clip 5")) << run.Err();
    run.Kill();
    EXPECT_EQ(SavedRows(settings), "Play clip 5 = \"5PL\" h0D\n");
}

// Two windows on one settings file, both started before either adds: each keeps the other's strings,
// whether it is killed or closed.
TEST(CustomStringsRun, TwoWindowsAddingStringsKeepBoth) {
    QTemporaryDir home;
    const QString settings = home.filePath("VeskTerm.conf");
    Seed(settings, "[VeskTerm]\nCheckUpdateOnLaunch=0\nLocalUDPPort=0\n"
                   "CustStringName1=Version\nCustString1=\"\\\"?V\\\" h0D\"\n");
    RunAtTheWindow first(home, settings, "first", {"Alpha\t\"1PL\" h0D"}, true);
    RunAtTheWindow second(home, settings, "second", {"Beta\t\"2PL\" h0D", "Gamma\t\"3PL\""}, true);
    ASSERT_TRUE(first.WaitFor("ready")) << first.Err();
    ASSERT_TRUE(second.WaitFor("ready")) << second.Err();
    first.Go();
    ASSERT_TRUE(first.WaitFor("added Alpha")) << first.Err();
    second.Go();
    ASSERT_TRUE(second.WaitFor("added Gamma")) << second.Err();

    const std::string all = "Alpha = \"1PL\" h0D\n"
                            "Beta = \"2PL\" h0D\n"
                            "Gamma = \"3PL\"\n"
                            "Version = \"?V\" h0D\n";
    EXPECT_EQ(SavedRows(settings), all);
    // The first closes (its close saves the list again), the second is killed.
    first.Terminate();
    EXPECT_EQ(SavedRows(settings), all);
    second.Kill();
    EXPECT_EQ(SavedRows(settings), all);
}

// -Send sends exactly its string: the window's Append CR, ticked and kept, belongs to the box alone.
TEST(CustomStringsRun, SendOnTheCommandLineAddsNoCarriageReturnWhateverTheBoxSays) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    SettingsStore(settings).WriteDword("CustomStringAppendCR", 1);
    StoreAnyLocalPort(settings);
    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings));
    program.start(QStringLiteral(VESKTERM_BINARY),
                  {"-Serial", pty.SlavePath(), "-Send", "\"?V\"", "-Wait", "200"});
    ASSERT_TRUE(program.waitForFinished(30000)) << "the run ends by itself";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(pty.Drain(300), "?V");
    EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value("VeskTerm/CustomStringAppendCR").toInt(), 1)
        << "the tick stays as it was";
}
