#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

/// Helpers for tests that run the real program or depend on the machine: free ports, a scheduled
/// job's environment, a product's stored position, a program copy beside a fake updater.

/// A UDP port nobody holds right now (bound to port 0, then released). Another program may take it
/// before it is bound again: a run of the real program gets LocalUDPPort=0 instead (StoreAnyLocalPort).
quint16 FreeUdpPort();
/// Whether the port can be bound on every IPv4 address right now.
bool UdpPortIsFree(quint16 port);
/// The IPv4 UDP ports the process holds now: its own sockets, found in /proc by their inodes. Read,
/// not bound, so polling it while a program starts never takes a port from under that program.
QList<quint16> UdpPortsHeldBy(qint64 pid);
/// The IPv4 TCP ports the process listens on now, found the same way.
QList<quint16> TcpPortsListenedOnBy(qint64 pid);

/// Every run of the real program keeps off the ports other runs use: a settings file that names no
/// local port (or no file at all) has it bind the usual 2639. This gives the run's settings file
/// LocalUDPPort=0 (a port of the system's choosing, for a run that needs no reply on a known port)
/// unless the file names a local port already, and makes the file when there is none.
void StoreAnyLocalPort(const QString& settings);

/// How to start a program.
struct ProgramCommand {
    QString program;
    QStringList arguments;
};
/// The program run in a network namespace of its own with only loopback, up: for a run that cannot be
/// given a settings file (none may exist, or it cannot be written), there the usual ports are its own
/// and no other program's. The shell set it up and then becomes the program, so the process started
/// is the program itself. Nothing when this machine makes no such namespace (unshare -n needs root).
std::optional<ProgramCommand> InOwnNetwork(const QString& program, const QStringList& arguments);

/// Whether a test can run the program in a private network beside the UDP helper it uses there
/// (Debian's python3 and `unshare -n`, which needs root); when not, why says why.
bool PrivateNetworkPossible(QString* why);

/// Ends a child the test started: SIGTERM, then SIGKILL if it is still there after 5 s.
void EndChild(QProcess& child);

/// The environment of a run of the real program as a scheduled job has it: no display, the test's
/// own settings file, no serial probe, the temporary folder `tmp` (the home folder when empty). A
/// test that wants a window adds QT_QPA_PLATFORM=offscreen.
QProcessEnvironment JobEnvironment(const QString& home, const QString& settings, const QString& tmp = {});

/// The product's place in the name-sorted product list, as the "Product" setting holds it.
int ProductPosition(const QString& name);

/// True on CI (CI=true), where a check that cannot run is a failure, not a skip.
bool OnCi();

/// Skips the test for a reason the machine gives (a busy port, a missing tool); on CI it fails with
/// that reason instead, so coverage never vanishes from a green run.
#define SKIP_OR_FAIL_ON_CI(reason)                                                                           \
    do {                                                                                                     \
        if (OnCi()) {                                                                                        \
            FAIL() << (reason) << " (CI=true: this check must run)";                                         \
        }                                                                                                    \
        GTEST_SKIP() << (reason);                                                                            \
    } while (false)

/// A program folder with an "updater" folder holding shell scripts in place of the real programs.
/// The checker records how it was called; the updater leaves a mark when it is started.
class UpdaterFolder {
public:
    UpdaterFolder();
    QString programFolder() const { return m_dir.path(); }
    QString updaterFolder() const;
    QString File(const QString& name) const;

    void WriteScript(const QString& name, const QByteArray& body, bool executable = true);
    void WriteChecker(const QByteArray& tail);
    void WriteChecker(int exitCode) { WriteChecker("exit " + QByteArray::number(exitCode)); }
    void WriteUpdater();
    bool UpdaterStarted() const;

    QByteArray Read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

/// A copy of the program in an updater folder of its own, whose checker answers "update available"
/// (exit code 1) and whose updater leaves a mark if it is ever started.
class ProgramWithUpdater : public UpdaterFolder {
public:
    ProgramWithUpdater();
    QString Program() const;
};
