// The real program with a window opening a site file, as a desktop's double-click starts it
// ("VeskTerm FILE"), and opening the same site again at the next start.
#include "settings/SettingsStore.h"
#include "support/PrivateXServer.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

/// Whether the process has the file open (its /proc fd links).
bool HoldsPath(qint64 pid, const QString& path) {
    // Each entry is a link named after a descriptor number, and its target is compared with the
    // path as text. For a process that has ended the folder is gone, the list is empty and the
    // result is false.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == path)
            return true;
    return false;
}

} // namespace

// Starts the program twice on the same settings: the first run is given the site file, the second
// has to find it through what the first one saved.
TEST(SiteWindowRun, ASiteFileGivenAloneOpensInTheWindowSendsNothingAndReopensAtTheNextStart) {
    PrivateXServer x;
    if (x.Display().isEmpty())
        SKIP_OR_FAIL_ON_CI("needs Xvfb");
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QUdpSocket peer;
    // Port 0 lets the system pick a free port, which is then written into the site file; the
    // socket only listens for datagrams that should not come.
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString site = home.filePath(QStringLiteral("Show.vesksite"));
    {
        // The inner block closes the file, so its text is on disk before the program reads it.
        QFile file(site);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Booth player]\nProduct=Cinder\nSerial=%1\n"
                                  "[Lobby video]\nProduct=Sarabande\nEthernet=127.0.0.1\nUdpPort=%2\n")
                       .arg(pty.SlavePath())
                       .arg(peer.localPort())
                       .toUtf8());
    }
    const QString settings = FreshSettingsPath();
    StoreAnyLocalPort(settings);
    SettingsStore(settings).WriteDword("CheckUpdateOnLaunch", 0);
    QProcessEnvironment env = JobEnvironment(home.path(), settings, home.path());
    env.insert("DISPLAY", x.Display());
    // Without this variable Qt chooses its platform itself and can open a real window on the
    // display set above.
    env.remove("QT_QPA_PLATFORM");

    // The order matters, since the run without arguments depends on the one before it.
    for (const QStringList& arguments : {QStringList{site}, QStringList{}}) {
        SCOPED_TRACE(arguments.isEmpty() ? "the next start, without arguments" : "the file alone");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VESKTERM_BINARY), arguments);
        ASSERT_TRUE(program.waitForStarted());
        // Only the site names the pty: the one-device run has no port to probe.
        ASSERT_TRUE(QTest::qWaitFor([&] { return HoldsPath(program.processId(), pty.SlavePath()); }, 20000))
            << "the site's serial device is opened: " << program.readAllStandardError().toStdString();
        EXPECT_EQ(pty.Silence(), QByteArray());
        QTest::qWait(300);
        EXPECT_FALSE(peer.hasPendingDatagrams()) << "opening the site sends nothing";
        EndChild(program);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        // Read only after the program has ended, so that what it saves on closing is included.
        const SettingsStore saved(settings);
        EXPECT_EQ(saved.ReadString("LastSite").value_or(QString()), site);
        EXPECT_EQ(saved.ReadString("RecentSite1").value_or(QString()), site);
    }
}
