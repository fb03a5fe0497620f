// Runs DriverLaunch, copied with its Drivers folder into a folder whose name holds a space and a
// quote, as a child process. The test build is told a folder of fake tools (pkexec, sudo, udevadm,
// xdg-open, install as small scripts that record their argv, or a link to the real `install`) and a
// temporary rule folder, so nothing here can reach the real udev configuration or real elevation.
// PATH holds decoys of every tool, which must never run. The real program is run only where it stops
// before any tool, to show that it takes no folder from its environment.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kRuleFile = QStringLiteral(DRIVERLAUNCH_RULE_FILE);
const QString kAnyText = QStringLiteral("<any non-empty text>");

// How a fake tool behaves: pass its arguments on as the command to run (a granted elevation), or
// end with an exit code. `before` is shell text run first.
struct Fake {
    bool runsCommand = false;
    int exitCode = 0;
    const char* before = "";
};
const Fake kGrants{true, 0};
Fake Exits(int code) {
    return Fake{false, code};
}

// The calls a run may make, written with the test's own paths when checked.
enum class Call { PkexecInstall, SudoInstall, Install, UdevReload, UdevTrigger, OpenDrivers };

struct Case {
    const char* name;
    std::map<QString, Fake> tools; // "install" is a link to the real one when listed
    std::vector<Call> calls;
    const char* failure = nullptr; // part of the reason printed; none when the rule gets installed
    bool ruleInPlace = false;      // the rule file ends up in the rule folder
    bool removeRule = false;
    bool removeDriversFolder = false;
    const char* appendToRule = nullptr;
    const char* display = ":0";
    const char* waylandDisplay = nullptr;
    const char* alsoPrinted = nullptr;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::map<QString, Fake> AllTools() {
    return {{"pkexec", kGrants},
            {"sudo", kGrants},
            {"udevadm", Exits(0)},
            {"xdg-open", Exits(0)},
            {"install", kGrants}};
}

std::map<QString, Fake> AllToolsWith(std::map<QString, Fake> changes, std::vector<QString> removed = {}) {
    auto tools = AllTools();
    for (auto& [name, fake] : changes) {
        tools[name] = fake;
    }
    for (const auto& name : removed) {
        tools.erase(name);
    }
    return tools;
}

struct LauncherRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class DriverLaunchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        programFolder = root.filePath(QStringLiteral("Vesk Term's tools"));
        driversFolder = programFolder + QStringLiteral("/Drivers");
        ruleSource = driversFolder + QLatin1Char('/') + kRuleFile;
        fakeTools = root.filePath(QStringLiteral("fake tools"));
        rulesFolder = root.filePath(QStringLiteral("rules d"));
        ruleTarget = rulesFolder + QLatin1Char('/') + kRuleFile;
        decoys = root.filePath(QStringLiteral("decoys"));
        callLog = root.filePath(QStringLiteral("calls.log"));
        for (const QString& folder : {driversFolder, fakeTools, rulesFolder, decoys}) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRIVERLAUNCH_TEST_BINARY), programFolder + "/DriverLaunch"));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(DRIVERLAUNCH_BINARY), programFolder + "/DriverLaunch-release"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRIVERLAUNCH_BINARY_DIR "/Drivers/") + kRuleFile, ruleSource));
        // Tools found on PATH would run these, which grant everything and say where they came from.
        for (const char* name : {"pkexec", "sudo", "install", "udevadm", "xdg-open"}) {
            AddTool(QString::fromLatin1(name), kGrants, decoys, QStringLiteral("decoy-"));
        }
    }

    void AddTool(const QString& name, const Fake& fake, const QString& folder = {},
                 const QString& label = {}) {
        const QString path = (folder.isEmpty() ? fakeTools : folder) + QLatin1Char('/') + name;
        if (name == QLatin1String("install") && fake.runsCommand && folder.isEmpty()) {
            const QString real = QStandardPaths::findExecutable(name);
            ASSERT_FALSE(real.isEmpty());
            ASSERT_TRUE(QFile::link(real, path));
            return;
        }
        // Each call appends its argv to the log: arguments end with 0x1F, the call with 0x1E.
        QByteArray script = "#!/bin/sh\n"
                            "printf '%s\\037' \"" +
                            label.toUtf8() +
                            "${0##*/}\" \"$@\" >> \"$FAKE_CALL_LOG\"\n"
                            "printf '\\036' >> \"$FAKE_CALL_LOG\"\n";
        script += QByteArray(fake.before) + "\n";
        script += fake.runsCommand ? QByteArray("exec \"$@\"\n")
                                   : "exit " + QByteArray::number(fake.exitCode) + "\n";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        ASSERT_TRUE(
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    LauncherRun RunLauncher(const char* display = nullptr, const char* waylandDisplay = nullptr,
                            const QString& program = QStringLiteral("DriverLaunch"),
                            bool tellFolders = true) {
        QProcessEnvironment env; // nothing of the test's own environment leaks in
        // A relative entry (the current folder, which holds a decoy too) and a folder of decoys.
        env.insert(QStringLiteral("PATH"), QStringLiteral(".:") + decoys);
        env.insert(QStringLiteral("FAKE_CALL_LOG"), callLog);
        env.insert(QStringLiteral("FAKE_RULE_SOURCE"), ruleSource);
        if (tellFolders) {
            env.insert(QStringLiteral("DRIVERLAUNCH_RULES_DIR"), rulesFolder);
            env.insert(QStringLiteral("DRIVERLAUNCH_TOOLS_DIR"), fakeTools);
        }
        if (display) {
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        }
        if (waylandDisplay) {
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(waylandDisplay));
        }
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.setWorkingDirectory(decoys);
        launcher.start(programFolder + QLatin1Char('/') + program, {});
        launcher.closeWriteChannel();
        LauncherRun run;
        if (!launcher.waitForFinished(30000) || launcher.exitStatus() != QProcess::NormalExit) {
            launcher.kill();
            launcher.waitForFinished();
            return run;
        }
        run.exitCode = launcher.exitCode();
        run.out = QString::fromLocal8Bit(launcher.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(launcher.readAllStandardError());
        return run;
    }

    std::vector<QStringList> RecordedCalls() const {
        QFile file(callLog);
        std::vector<QStringList> calls;
        if (!file.open(QIODevice::ReadOnly)) {
            return calls;
        }
        const QString text = QString::fromLocal8Bit(file.readAll());
        for (const QString& call : text.split(QChar(0x1E), Qt::SkipEmptyParts)) {
            QStringList argv = call.split(QChar(0x1F));
            argv.removeLast(); // every argument ends with the separator
            calls.push_back(argv);
        }
        return calls;
    }

    // xdg-open is started detached, so its record may land just after the launcher has ended.
    std::vector<QStringList> RecordedCallsOnceSettled(size_t expected) const {
        QElapsedTimer timer;
        timer.start();
        auto calls = RecordedCalls();
        while (calls.size() < expected && timer.elapsed() < 5000) {
            QThread::msleep(20);
            calls = RecordedCalls();
        }
        QThread::msleep(200); // room for a call that should not have come
        return RecordedCalls();
    }

    QStringList Argv(Call call) const {
        // The rule is installed from a private copy of the checked bytes, not from the Drivers folder.
        const QStringList elevated{QStringLiteral("/bin/sh"),
                                   QStringLiteral("-c"),
                                   kAnyText,
                                   QStringLiteral("sh"),
                                   kAnyText,
                                   ruleTarget,
                                   fakeTools + "/install",
                                   fakeTools + "/udevadm"};
        switch (call) {
        case Call::PkexecInstall: return QStringList{"pkexec"} + elevated;
        case Call::SudoInstall: return QStringList{"sudo"} + elevated;
        case Call::Install: return {"install", "-m", "0644", "--", kAnyText, ruleTarget};
        case Call::UdevReload: return {"udevadm", "control", "--reload-rules"};
        case Call::UdevTrigger: return {"udevadm", "trigger", "--subsystem-match=usb"};
        case Call::OpenDrivers: return {"xdg-open", driversFolder};
        }
        return {};
    }

    static bool Matches(const QStringList& expected, const QStringList& actual) {
        if (expected.size() != actual.size()) {
            return false;
        }
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected[i] == kAnyText ? actual[i].isEmpty() : expected[i] != actual[i]) {
                return false;
            }
        }
        return true;
    }

    static std::string Show(const std::vector<QStringList>& calls) {
        std::string text;
        for (const auto& argv : calls) {
            text += "[" + argv.join(QStringLiteral("|")).toStdString() + "]\n";
        }
        return text;
    }

    QByteArray ReadFile(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static int Mode(const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/driverlaunch test XXXXXX")};
    QString programFolder, driversFolder, ruleSource, fakeTools, rulesFolder, ruleTarget, decoys, callLog;
};

class DriverLaunchTest : public DriverLaunchFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(DriverLaunchTest, RunsTheExpectedToolsAndTellsTheOutcome) {
    const Case& c = GetParam();
    for (const auto& [name, fake] : c.tools) {
        AddTool(name, fake);
    }
    const QByteArray rule = ReadFile(ruleSource);
    ASSERT_FALSE(rule.isEmpty());
    if (c.appendToRule) {
        QFile file(ruleSource);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(c.appendToRule);
    }
    if (c.removeRule) {
        ASSERT_TRUE(QFile::remove(ruleSource));
    }
    if (c.removeDriversFolder) {
        ASSERT_TRUE(QDir(driversFolder).removeRecursively());
    }

    const LauncherRun run = RunLauncher(c.display, c.waylandDisplay);
    EXPECT_EQ(run.exitCode, 0) << "failures are told to the user, never through the exit code";

    std::vector<QStringList> expected;
    for (Call call : c.calls) {
        expected.push_back(Argv(call));
    }
    const auto calls = RecordedCallsOnceSettled(expected.size());
    bool same = calls.size() == expected.size();
    for (size_t i = 0; same && i < calls.size(); ++i) {
        same = Matches(expected[i], calls[i]);
    }
    EXPECT_TRUE(same) << "expected:\n" << Show(expected) << "ran:\n" << Show(calls);

    EXPECT_EQ(QFile::exists(ruleTarget), c.ruleInPlace);
    if (c.ruleInPlace) {
        EXPECT_EQ(ReadFile(ruleTarget), rule);
        EXPECT_EQ(Mode(ruleTarget), 0644);
    }

    if (!c.failure) {
        EXPECT_TRUE(run.out.contains("Installed the USB access rule " + ruleTarget + "."))
            << run.out.toStdString();
        EXPECT_EQ(run.err, QString()) << run.err.toStdString();
        return;
    }
    EXPECT_FALSE(run.out.contains("Installed")) << run.out.toStdString();
    const QString quotedSource = root.path() + "/Vesk Term'\\''s tools/Drivers/" + kRuleFile;
    const QString expectedMessage =
        QStringLiteral("USB Driver Install failure\n\n"
                       "Unable to install the USB drivers.\n%1\n\n"
                       "Run these commands to install the USB access rule from:\n\n"
                       "%2\n\n"
                       "    sudo install -m 0644 '%3' '%4'\n"
                       "    sudo udevadm control --reload-rules\n"
                       "    sudo udevadm trigger --subsystem-match=usb\n\n"
                       "All other items in Vesk Terminal other than USB will "
                       "function correctly.\n");
    // The reason is the line after the first one of the message.
    const QString unable = QStringLiteral("Unable to install the USB drivers.\n");
    const qsizetype reasonStart = run.err.indexOf(unable);
    ASSERT_GE(reasonStart, 0) << run.err.toStdString();
    const QString reason = run.err.mid(reasonStart + unable.size()).section('\n', 0, 0);
    EXPECT_TRUE(reason.contains(QString::fromLatin1(c.failure))) << reason.toStdString();
    EXPECT_TRUE(run.err.contains(expectedMessage.arg(reason, driversFolder, quotedSource, ruleTarget)))
        << run.err.toStdString();
    if (c.alsoPrinted) {
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.alsoPrinted))) << run.err.toStdString();
    }
}

const Case kCases[] = {
    {.name = "PkexecGrants",
     .tools = AllTools(),
     .calls = {Call::PkexecInstall, Call::UdevReload, Call::UdevTrigger},
     .ruleInPlace = true},
    {.name = "PkexecDismissedByTheUserIsFinal",
     .tools = AllToolsWith({{"pkexec", Exits(126)}}),
     .calls = {Call::PkexecInstall, Call::OpenDrivers},
     .failure = "The request for administrator rights was refused."},
    {.name = "PkexecNotAuthorisedThenSudoGrants",
     .tools = AllToolsWith({{"pkexec", Exits(127)}}),
     .calls = {Call::PkexecInstall, Call::SudoInstall, Call::UdevReload, Call::UdevTrigger},
     .ruleInPlace = true},
    {.name = "PkexecNotAuthorisedThenSudoRefuses",
     .tools = AllToolsWith({{"pkexec", Exits(127)}, {"sudo", Exits(1)}}),
     .calls = {Call::PkexecInstall, Call::SudoInstall, Call::OpenDrivers},
     .failure = "sudo ended with exit code 1."},
    {.name = "PkexecNotAuthorisedAndNoSudo",
     .tools = AllToolsWith({{"pkexec", Exits(127)}}, {"sudo"}),
     .calls = {Call::PkexecInstall, Call::OpenDrivers},
     .failure = "pkexec could not obtain administrator rights."},
    {.name = "OnlySudo",
     .tools = AllToolsWith({}, {"pkexec"}),
     .calls = {Call::SudoInstall, Call::UdevReload, Call::UdevTrigger},
     .ruleInPlace = true},
    {.name = "NoElevationTool",
     .tools = AllToolsWith({}, {"pkexec", "sudo"}),
     .calls = {Call::OpenDrivers},
     .failure = "Neither pkexec nor sudo was found"},
    {.name = "RuleFileMissing",
     .tools = AllTools(),
     .calls = {Call::OpenDrivers},
     .failure = "is missing.",
     .removeRule = true},
    {.name = "DriversFolderMissingIsNotOpened",
     .tools = AllTools(),
     .calls = {},
     .failure = "is missing.",
     .removeDriversFolder = true},
    {.name = "UdevadmMissing",
     .tools = AllToolsWith({}, {"udevadm"}),
     .calls = {Call::OpenDrivers},
     .failure = "udevadm was not found."},
    {.name = "ReloadFailsAfterTheRuleIsInPlace",
     .tools = AllToolsWith({{"udevadm", Exits(1)}}),
     .calls = {Call::PkexecInstall, Call::UdevReload, Call::OpenDrivers},
     .failure = "Installing it as root failed: udevadm could not reload the rules.",
     .ruleInPlace = true},
    // 127 from the command pkexec ran is not pkexec's own "not authorised": sudo is not asked.
    {.name = "UdevadmExit127IsNotTakenForNotAuthorised",
     .tools = AllToolsWith({{"udevadm", Exits(127)}}),
     .calls = {Call::PkexecInstall, Call::UdevReload, Call::OpenDrivers},
     .failure = "Installing it as root failed: udevadm could not reload the rules.",
     .ruleInPlace = true},
    {.name = "InstallExit127IsNotTakenForNotAuthorised",
     .tools = AllToolsWith({{"install", Exits(127)}}),
     .calls = {Call::PkexecInstall, Call::Install, Call::OpenDrivers},
     .failure = "Installing it as root failed: install could not put the rule in place."},
    {.name = "InstallFailsUnderSudo",
     .tools = AllToolsWith({{"install", Exits(1)}}, {"pkexec"}),
     .calls = {Call::SudoInstall, Call::Install, Call::OpenDrivers},
     .failure = "Installing it as root failed: install could not put the rule in place."},
    {.name = "ChangedRuleIsNotInstalled",
     .tools = AllTools(),
     .calls = {Call::OpenDrivers},
     .failure = "is not the one this program was built with; it was not installed.",
     .appendToRule = "SUBSYSTEM==\"usb\", MODE=\"0666\"\n"},
    // The Drivers folder's rule is swapped once checked, while the password is asked for: the checked
    // rule is installed all the same.
    {.name = "RuleSwappedAfterTheCheckIsNotInstalled",
     .tools = AllToolsWith({{"pkexec", Fake{true, 0,
                                            "printf 'SUBSYSTEM==\"usb\", MODE=\"0666\"\\n' > "
                                            "\"$FAKE_RULE_SOURCE\""}}}),
     .calls = {Call::PkexecInstall, Call::UdevReload, Call::UdevTrigger},
     .ruleInPlace = true},
    {.name = "NoDisplayOpensNothing",
     .tools = AllToolsWith({{"pkexec", Exits(126)}}),
     .calls = {Call::PkexecInstall},
     .failure = "refused",
     .display = nullptr},
    {.name = "WaylandDisplayOpensTheFolder",
     .tools = AllToolsWith({{"pkexec", Exits(126)}}),
     .calls = {Call::PkexecInstall, Call::OpenDrivers},
     .failure = "refused",
     .display = nullptr,
     .waylandDisplay = "wayland-0"},
    {.name = "EmptyDisplayOpensNothing",
     .tools = AllToolsWith({{"pkexec", Exits(126)}}),
     .calls = {Call::PkexecInstall},
     .failure = "refused",
     .display = ""},
    {.name = "NoXdgOpen",
     .tools = AllToolsWith({{"pkexec", Exits(126)}}, {"xdg-open"}),
     .calls = {Call::PkexecInstall},
     .failure = "refused",
     .alsoPrinted = "xdg-open was not found to open the Drivers folder."},
};

// The commands printed for doing it by hand must work when pasted into a shell, whatever the folder's
// name: run the printed install line (without its sudo) and find the rule in place.
TEST_F(DriverLaunchFixture, PrintedInstallCommandWorksWhenPasted) {
    AddTool(QStringLiteral("install"), kGrants);
    const LauncherRun run = RunLauncher();
    ASSERT_EQ(run.exitCode, 0);
    const QString prefix = QStringLiteral("    sudo ");
    QString installLine;
    for (const QString& line : run.err.split('\n')) {
        if (line.startsWith(prefix + "install ")) {
            installLine = line.mid(prefix.size());
        }
    }
    ASSERT_FALSE(installLine.isEmpty()) << run.err.toStdString();

    QProcess shell;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), fakeTools);
    env.insert(QStringLiteral("FAKE_CALL_LOG"), callLog);
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), installLine});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(ruleTarget), ReadFile(ruleSource));
    EXPECT_EQ(Mode(ruleTarget), 0644);
}

// The real program reads no folder from its environment: told the fake tools and a rule folder as the
// test build is, with decoys on PATH, it still names /etc/udev/rules.d and runs no tool. It is given a
// changed rule so that it stops before any tool, whatever this machine has installed.
TEST_F(DriverLaunchFixture, RealProgramTakesNoFolderFromItsEnvironment) {
    for (const auto& [name, fake] : AllTools()) {
        AddTool(name, fake);
    }
    {
        QFile file(ruleSource);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("RUN+=\"/bin/true\"\n");
    }
    const LauncherRun run = RunLauncher(nullptr, nullptr, QStringLiteral("DriverLaunch-release"));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("is not the one this program was built with")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(" /etc/udev/rules.d/" + kRuleFile + "\n")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(rulesFolder)) << run.err.toStdString();
    EXPECT_TRUE(RecordedCallsOnceSettled(0).empty()) << Show(RecordedCalls());
    EXPECT_FALSE(QFile::exists(ruleTarget));
}

// The test build never falls back to the system's folders.
TEST_F(DriverLaunchFixture, TestBuildRefusesToRunWithoutItsFolders) {
    for (const auto& [name, fake] : AllTools()) {
        AddTool(name, fake);
    }
    const LauncherRun run = RunLauncher(":0", nullptr, QStringLiteral("DriverLaunch"), false);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("DRIVERLAUNCH_TOOLS_DIR")) << run.err.toStdString();
    EXPECT_TRUE(RecordedCallsOnceSettled(0).empty()) << Show(RecordedCalls());
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverLaunchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// Ended while pkexec waits for the password (a logout, a kill, Ctrl+C): the private folder with the
// rule's copy is removed, the waiting tool is ended too, and the launcher ends by that signal.
TEST_F(DriverLaunchFixture, EndedDuringThePasswordPromptItLeavesNoPrivateFolder) {
    // The fake pkexec records its call, then waits as a password prompt does.
    AddTool(QStringLiteral("pkexec"), Fake{false, 0, "echo $$ > \"$FAKE_PID_FILE\"; exec /bin/sleep 60"});
    for (const auto& [name, fake] : AllToolsWith({}, {QStringLiteral("pkexec")}))
        AddTool(name, fake);
    const QString toolPid = root.filePath(QStringLiteral("pkexec.pid"));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        QFile::remove(callLog);
        QFile::remove(toolPid);
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), decoys);
        env.insert(QStringLiteral("FAKE_CALL_LOG"), callLog);
        env.insert(QStringLiteral("FAKE_PID_FILE"), toolPid);
        env.insert(QStringLiteral("DRIVERLAUNCH_RULES_DIR"), rulesFolder);
        env.insert(QStringLiteral("DRIVERLAUNCH_TOOLS_DIR"), fakeTools);
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.start(programFolder + QStringLiteral("/DriverLaunch"), {});
        ASSERT_TRUE(launcher.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while ((RecordedCalls().empty() || !QFile::exists(toolPid)) && clock.elapsed() < 15000)
            QThread::msleep(20);
        const auto calls = RecordedCalls();
        ASSERT_EQ(calls.size(), 1u) << Show(calls);
        ASSERT_TRUE(Matches(Argv(Call::PkexecInstall), calls[0])) << Show(calls);
        const QString copy = calls[0][5];
        const QString folder = QFileInfo(copy).absolutePath();
        ASSERT_TRUE(folder.startsWith(QStringLiteral("/tmp/vesk-usb-rule-"))) << folder.toStdString();
        ASSERT_TRUE(QFile::exists(copy)) << "the copy is there while pkexec waits";
        QThread::msleep(100); // pkexec's shell has become the waiting sleep
        const pid_t tool = pid_t(ReadFile(toolPid).trimmed().toInt());
        ASSERT_GT(tool, 0);

        ::kill(pid_t(launcher.processId()), signal);
        ASSERT_TRUE(launcher.waitForFinished(10000)) << "the launcher ended";
        EXPECT_EQ(launcher.exitStatus(), QProcess::CrashExit) << "ended by the signal";
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        // The waiting tool was ended too (gone, or a zombie until it is reaped).
        const auto ended = [tool] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(tool));
            if (!stat.open(QIODevice::ReadOnly))
                return true;
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            return close >= 0 && line.mid(close + 2, 1) == "Z";
        };
        clock.restart();
        while (!ended() && clock.elapsed() < 5000)
            QThread::msleep(20);
        EXPECT_TRUE(ended()) << "pkexec still waits";
        if (!ended())
            ::kill(tool, SIGKILL);
        EXPECT_FALSE(QFile::exists(ruleTarget));
    }
}
