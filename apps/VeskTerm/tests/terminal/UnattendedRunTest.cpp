#include "app/SettingsStore.h"
#include "catalogue/ProductInfo.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

const QRegularExpression kTimeOnTheWire("^[0-2]\\d:[0-5]\\d:[0-5]\\dTI\r$");

/// The environment of a scheduled job: no display, the test's own settings file, no serial probe.
QProcessEnvironment JobEnvironment(const QString& home, const QString& settings, const QString& tmp) {
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    env.insert("VESKTERM_SETTINGS", settings);
    env.insert("VESKTERM_SERIAL_PORTS", "");
    env.insert("TMPDIR", tmp);
    return env;
}

QStringList SendTimeAndExit(const PtyPair& pty) {
    return {"-Product", "Cinder", "-Serial", pty.SlavePath(), "-SendPCTime", "-Exit"};
}

/// The product's place in the name-sorted product list, as the "Product" setting holds it.
int ProductPosition(const QString& name) {
    QStringList names;
    for (const auto& product : BuildCatalogue())
        names << product->displayName;
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return int(names.indexOf(name));
}

bool UdpPortIsFree(quint16 port) {
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

/// A copy of the program in a folder of its own, beside an "updater" folder whose checker answers
/// "update available" (exit code 1) and whose updater leaves a mark if it is ever started.
class ProgramWithUpdater {
public:
    ProgramWithUpdater() {
        const QString program = m_dir.filePath("VeskTerm");
        // A hard link where the file system allows it; the program finds "updater" beside itself.
        if (::link(VESKTERM_BINARY, program.toLocal8Bit().constData()) != 0)
            QFile::copy(QStringLiteral(VESKTERM_BINARY), program);
        QDir(m_dir.path()).mkpath("updater");
        WriteScript("uptr_check", "exit 1");
        WriteScript("updater", "touch updater-started");
    }
    QString Program() const { return m_dir.filePath("VeskTerm"); }
    bool UpdaterStarted() const { return QFile::exists(m_dir.filePath("updater/updater-started")); }

private:
    void WriteScript(const QString& name, const QByteArray& body) {
        QFile file(m_dir.filePath("updater/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir m_dir;
};

} // namespace

// A scheduled job: no display, a product and a port on the command line, send the time, exit.
TEST(UnattendedRun, SendsTheTimeAndExitsWithoutADisplay) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();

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
    // The start-up probe checks Ethernet on the usual port before the settings are read; only when
    // it is free does the held port get tried at all.
    const bool probeFindsEthernet = UdpPortIsFree(2639);

    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    QElapsedTimer clock;
    clock.start();
    program.start(copy.Program(), SendTimeAndExit(pty));
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray wire = pty.Read(11, 15000);
    const bool ended = program.waitForFinished(15000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the run hung";
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(kTimeOnTheWire.match(QString::fromLatin1(wire)).hasMatch()) << wire.toStdString();

    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains("A new update is available! Do you want to update now? (Not asked in an "
                             "unattended run: answered No.)"))
        << err.toStdString();
    EXPECT_FALSE(copy.UpdaterStarted());
    if (probeFindsEthernet) {
        EXPECT_TRUE(err.contains("VeskTerm: Failed to open UDP Port\n")) << err.toStdString();
    }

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

    QProcess program;
    program.setProcessEnvironment(JobEnvironment(home.path(), settings, home.path()));
    program.start(QStringLiteral(VESKTERM_BINARY), SendTimeAndExit(pty));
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
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    if (!QFileInfo(QStringLiteral(VESKTERM_BINARY)).permission(QFile::ExeOther))
        GTEST_SKIP() << "the program cannot be run by another user";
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
        const QByteArray original = "[VeskTerm]\nUsbVendorId=0x1234\nConnection=0\n";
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
