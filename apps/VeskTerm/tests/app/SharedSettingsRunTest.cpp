// The real program, started unattended, on a settings file that another program shares or that a
// power cut damaged.
#include "settings/SettingsStore.h"
#include "settings/TerminalSettings.h"
#include "support/ProgramRun.h"
#include "support/SpecialFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

constexpr int kProductCount = 35;

struct ProgramRun {
    int exitCode = -1;
    QString err;
};

ProgramRun RunCommand(const QProcessEnvironment& env, const ProgramCommand& command) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(command.program, command.arguments);
    EXPECT_TRUE(process.waitForStarted());
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the run did not end";
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

ProgramRun RunProgram(const QProcessEnvironment& env, const QStringList& arguments,
                      const QString& program = {}) {
    return RunCommand(
        env, ProgramCommand{program.isEmpty() ? QStringLiteral(VESKTERM_BINARY) : program, arguments});
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList DamagedCopies(const QString& path) {
    const QFileInfo file(path);
    return QDir(file.absolutePath()).entryList({file.fileName() + ".damaged-*"}, QDir::Files);
}

} // namespace

// An open window (a store in this process that loaded the file and saves as a window's close does)
// and scheduled runs of the real program on the same file: each keeps the other's change; the value
// both change is the last save's.
TEST(UnattendedRun, TwoInstancesOnOneSettingsFileKeepEachOthersChanges) {
    QTemporaryDir home;
    const QString path = home.filePath("VeskTerm.conf");
    // A local port of the system's choosing (no default is 0): a value both must keep.
    WriteBytes(
        path,
        "[VeskTerm]\nProductIPAddress=10.0.0.1\nCustomString=\"?V\"\nLocalUDPPort=0\nProductUDPPort=2638\n");
    const QProcessEnvironment env = JobEnvironment(home.path(), path);

    SettingsStore window(path);
    TerminalSettings windowSettings;
    ASSERT_TRUE(windowSettings.Load(window, kProductCount));

    // The other instance changes the address, and saves while the window is open.
    const ProgramRun other = RunProgram(env, {"-Ethernet", "127.0.0.9", "-Exit"});
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
    ASSERT_EQ(SettingsStore(path).ReadString("ProductIPAddress"), "127.0.0.9");

    // The window changes another value and closes: all its values are handed to the store.
    windowSettings.customString = "\"1PL\"";
    ASSERT_TRUE(windowSettings.Save(window));
    {
        SettingsStore merged(path);
        EXPECT_EQ(merged.ReadString("ProductIPAddress"), "127.0.0.9") << "the other run's change survives";
        EXPECT_EQ(merged.ReadString("CustomString"), "\"1PL\"") << "the window's change is saved";
    }

    // Both change the same value: the window first (a save that says it overwrote), then the run.
    windowSettings.productIpAddress = "127.0.0.5";
    window.BeginBatch();
    windowSettings.Save(window);
    const SettingsStore::WriteResult windowSave = window.EndBatch();
    EXPECT_TRUE(windowSave);
    EXPECT_EQ(windowSave.overwritten, QStringList({"ProductIPAddress"}));
    EXPECT_EQ(SettingsStore(path).ReadString("ProductIPAddress"), "127.0.0.5");

    const ProgramRun last = RunProgram(env, {"-Ethernet", "127.0.0.6", "-Exit"});
    EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();
    SettingsStore merged(path);
    EXPECT_EQ(merged.ReadString("ProductIPAddress"), "127.0.0.6") << "the last save wins";
    EXPECT_EQ(merged.ReadString("CustomString"), "\"1PL\"");
    EXPECT_EQ(merged.ReadDword("LocalUDPPort").value, 0u);
    EXPECT_EQ(merged.ReadDword("LocalUDPPort").status, SettingsStore::DwordStatus::Ok);
}

// A zero-filled file (a power cut), a UTF-16 one, garbage: the run ends 0, keeps a copy beside the
// file, says so on stderr, starts from the defaults and saves good settings; the next start is clean.
TEST(UnattendedRun, ADamagedSettingsFileIsKeptAsideAndTheRunEndsWell) {
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : QByteArray("[VeskTerm]\r\nLocalUDPPort=1234\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    const QList<QPair<const char*, QByteArray>> cases = {
        {"zero-filled", QByteArray(8192, '\0')},
        {"UTF-16", utf16},
        {"garbage", QByteArray::fromHex("8f1c00ff7e9ad2c34b5e6f")},
    };
    for (const auto& [what, contents] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir home;
        const QString path = home.filePath("VeskTerm.conf");
        WriteBytes(path, contents);
        const QProcessEnvironment env = JobEnvironment(home.path(), path);
        // The runs start from the defaults (no file, or a file that holds none), whose local port is
        // the usual 2639: each has a network of its own.
        const std::optional<ProgramCommand> exit = InOwnNetwork(VESKTERM_BINARY, {"-Exit"});
        if (!exit)
            SKIP_OR_FAIL_ON_CI("no network namespace of its own here (unshare -n needs root)");

        const ProgramRun first = RunCommand(env, *exit);
        EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
        const QStringList copies = DamagedCopies(path);
        ASSERT_EQ(copies.size(), 1) << first.err.toStdString();
        EXPECT_EQ(first.err.count("was damaged"), 1) << first.err.toStdString();
        EXPECT_TRUE(first.err.contains(copies[0])) << first.err.toStdString();
        EXPECT_FALSE(first.err.contains("could not be saved")) << first.err.toStdString();
        QFile copy(home.filePath(copies[0]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), contents);
        {
            // What a first start without any file saves is what was saved.
            QTemporaryDir freshHome;
            const QString freshPath = freshHome.filePath("VeskTerm.conf");
            const ProgramRun fresh = RunCommand(JobEnvironment(freshHome.path(), freshPath), *exit);
            ASSERT_EQ(fresh.exitCode, 0) << fresh.err.toStdString();
            SettingsStore saved(path);
            SettingsStore reference(freshPath);
            EXPECT_TRUE(saved.DamagedCopyPath().isEmpty());
            for (const TerminalSettings::Kept& kept : TerminalSettings::KeptValues()) {
                EXPECT_EQ(saved.ReadRaw(kept.key).value_or(QVariant()).toString(),
                          reference.ReadRaw(kept.key).value_or(QVariant()).toString())
                    << kept.key;
            }
            EXPECT_EQ(saved.ReadString("ProductIPAddress"), "192.168.0.254");
        }
        const ProgramRun next = RunCommand(env, *exit);
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_FALSE(next.err.contains("damaged")) << next.err.toStdString();
        EXPECT_EQ(DamagedCopies(path).size(), 1);
    }
}

// A stored 32768x32768 window on a small screen: the run fits it and saves the fitted frame. On an
// Xvfb screen of 1024x768 when xvfb-run is there, else on the offscreen platform's screen.
TEST(UnattendedRun, AHugeStoredWindowIsSavedFittedToTheScreen) {
    QTemporaryDir home;
    const QString path = home.filePath("VeskTerm.conf");
    const QByteArray stored = "[VeskTerm]\nWindowLeft=0\nWindowTop=0\nWindowWidth=32768\nWindowHeight=32768\n"
                              "LocalUDPPort=0\n";
    WriteBytes(path, stored);
    QProcessEnvironment env = JobEnvironment(home.path(), path);
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    QSize screen;
    ProgramRun run;
    if (!xvfbRun.isEmpty()) {
        screen = QSize(1024, 768);
        run = RunProgram(env, {"-a", "-s", "-screen 0 1024x768x24", VESKTERM_BINARY, "-Exit"}, xvfbRun);
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        screen = QSize(800, 600); // the offscreen platform's one screen
        run = RunProgram(env, {"-Exit"});
    }
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    SettingsStore saved(path);
    EXPECT_GE(saved.ReadDword("WindowWidth").value, 1u);
    EXPECT_LE(saved.ReadDword("WindowWidth").value, quint32(screen.width()));
    EXPECT_LE(saved.ReadDword("WindowHeight").value, quint32(screen.height()));
    EXPECT_EQ(saved.ReadDword("WindowLeft").value, 0u);
    EXPECT_EQ(saved.ReadDword("WindowTop").value, 0u);
}

// VESKTERM_SETTINGS naming a device node (made here with mknod, never the machine's /dev/null), a link
// to one, a named pipe, a socket or a folder: a -Exit run still ends at once, says why once on stderr,
// exits 0, and leaves the node as it was with nothing beside it.
TEST(UnattendedRun, ASettingsPathThatIsNotARegularFileIsSaidOnceAndLeftAlone) {
    for (const SpecialFiles::Case& c : SpecialFiles::kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString settings = dir.filePath("VeskTerm.conf");
        ASSERT_EQ(SpecialFiles::Make(c.kind, settings), QString());
        const QString before = SpecialFiles::Identity(settings);
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
        program.start(QStringLiteral(VESKTERM_BINARY), {"-Exit"});
        ASSERT_TRUE(program.waitForStarted());
        const bool ended = program.waitForFinished(20000);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "the run did not end";
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(err.count(c.reason), 1) << err.toStdString();
        EXPECT_TRUE(err.contains("VeskTerm: The settings file " + settings + " is not used: "))
            << err.toStdString();
        EXPECT_EQ(SpecialFiles::Identity(settings), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  entries);
    }
}
