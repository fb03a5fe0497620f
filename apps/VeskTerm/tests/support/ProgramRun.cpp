/*
 * Supports tests that run the real program as a child process. One part looks outward: it probes
 * ports, reads a child's sockets from /proc, and works out whether a private network namespace can
 * be had. Another prepares what the child sees, through its settings, its environment and a folder
 * of small shell scripts that stand in for the updater. Those scripts leave files behind, and the
 * tests read them afterwards to learn what was started and how.
 */
#include "support/ProgramRun.h"

#include <QFileInfo>

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QUdpSocket>

#include <unistd.h>

// Binding to port 0 makes the kernel pick an unused one. The probe closes on return, so the number
// is not reserved; 0 means the bind failed.
quint16 FreeUdpPort() {
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress) ? probe.localPort() : 0;
}

bool UdpPortIsFree(quint16 port) {
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

namespace {

/// The ports in the process's rows of /proc/PID/net/TABLE ("udp", "tcp"): its own sockets, matched by
/// the inodes its descriptors link to; state, when given, is the row's state ("0A": listening).
QList<quint16> PortsOfProcessIn(qint64 pid, const char* table, const QByteArray& state = {}) {
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    QSet<QByteArray> inodes;
    const QDir fds(proc + QStringLiteral("fd"));
    // QDir counts sockets as system entries, so without that flag they would be missing from the
    // list.
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        // A socket's descriptor links to "socket:[INODE]".
        char target[64] = {};
        const ssize_t n =
            ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        // A failed readlink gives -1, which becomes an empty text and fails the test below. For
        // "socket:[12345]", 14 characters long, mid(8, 5) leaves "12345".
        const QByteArray text(target, n > 0 ? n : 0);
        if (text.startsWith("socket:[") && text.endsWith(']'))
            inodes.insert(text.mid(8, text.size() - 9));
    }
    QList<quint16> ports;
    QFile rows(proc + QStringLiteral("net/") + QString::fromLatin1(table));
    if (inodes.isEmpty() || !rows.open(QIODevice::ReadOnly))
        return ports;
    // Each line: "sl local_address rem_address st queues timer retrnsmt uid timeout inode ...", the
    // local address as HEXADDR:HEXPORT.
    rows.readLine(); // the heading
    while (!rows.atEnd()) {
        // simplified() squeezes the column padding, which keeps the field indexes fixed: 1 is the
        // local address, 3 the state, 9 the inode. A local address ending in ":1F90" gives port
        // 8080.
        const QList<QByteArray> fields = rows.readLine().simplified().split(' ');
        if (fields.size() > 9 && inodes.contains(fields[9]) && (state.isEmpty() || fields[3] == state))
            ports.append(quint16(fields[1].mid(fields[1].indexOf(':') + 1).toUShort(nullptr, 16)));
    }
    return ports;
}

} // namespace

QList<quint16> UdpPortsHeldBy(qint64 pid) {
    return PortsOfProcessIn(pid, "udp");
}

QList<quint16> TcpPortsListenedOnBy(qint64 pid) {
    return PortsOfProcessIn(pid, "tcp", "0A");
}

// A port already stored is kept. A failed write is reported without ending the test.
void StoreAnyLocalPort(const QString& settings) {
    SettingsStore store(settings);
    if (store.HasValue(QStringLiteral("LocalUDPPort")))
        return;
    EXPECT_TRUE(store.WriteDword(QStringLiteral("LocalUDPPort"), 0))
        << "cannot write " << settings.toStdString();
}

std::optional<ProgramCommand> InOwnNetwork(const QString& program, const QStringList& arguments) {
    // The first argument after the script becomes $0, here the program, and the rest become $@. A
    // new namespace starts with loopback down, hence the ip command. Because unshare and the shell
    // both exec, the program keeps the process id that was started, so signals and /proc lookups
    // reach it.
    const QString setUp = QStringLiteral("ip link set lo up || exit 90; exec \"$0\" \"$@\"");
    // Probed once per test process with "true" as the program; later calls reuse the answer.
    static const bool available = [&] {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {"-n", "sh", "-c", setUp, "true"});
        return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }();
    if (!available)
        return std::nullopt;
    return ProgramCommand{QStringLiteral("unshare"),
                          QStringList{"-n", "sh", "-c", setUp, program} + arguments};
}

// Fills why only when returning false.
bool PrivateNetworkPossible(QString* why) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) {
        *why = QStringLiteral("needs /usr/bin/python3 for the UDP helper");
        return false;
    }
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"-n", "true"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        *why = QStringLiteral("no private network namespace here (unshare -n needs root)");
        return false;
    }
    return true;
}

// Waits up to five seconds after the polite request, then kills. A child that is not running is
// left alone, so calling this twice does no harm.
void EndChild(QProcess& child) {
    if (child.state() == QProcess::NotRunning)
        return;
    child.terminate();
    if (!child.waitForFinished(5000))
        child.kill();
    child.waitForFinished(5000);
}

// Starts from an empty environment, so a variable not listed here, such as DISPLAY, must be added
// by the caller.
QProcessEnvironment JobEnvironment(const QString& home, const QString& settings, const QString& tmp) {
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    env.insert("VESKTERM_SETTINGS", settings);
    env.insert("VESKTERM_SERIAL_PORTS", "");
    env.insert("TMPDIR", tmp.isEmpty() ? home : tmp);
    return env;
}

// Gives -1 for a name the session does not list.
int ProductPosition(const QString& name) {
    // The session's own sort, so the test never holds a copy of the rule.
    SettingsStore store(FreshSettingsPath());
    ScriptedPrompter prompter;
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    const TerminalSession session(prompter, std::move(channels));
    return int(session.SortedProductNames().indexOf(name));
}

bool OnCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

UpdaterFolder::UpdaterFolder() {
    QDir(programFolder()).mkpath(QStringLiteral("updater"));
}

QString UpdaterFolder::updaterFolder() const {
    return m_dir.filePath(QStringLiteral("updater"));
}

QString UpdaterFolder::File(const QString& name) const {
    return QDir(updaterFolder()).filePath(name);
}

// Replaces an earlier script of that name. Closing flushes the text before anything runs it, and
// the permissions are set outright, so a script can also be made deliberately non-executable.
void UpdaterFolder::WriteScript(const QString& name, const QByteArray& body, bool executable) {
    QFile file(File(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
}

// The redirections are relative, so the records land in the script's working directory; Read finds
// them only if that is the updater folder. The tail runs last and decides the exit status.
void UpdaterFolder::WriteChecker(const QByteArray& tail) {
    WriteScript(QStringLiteral("uptr_check"), "echo \"$@\" > checker-args\npwd > checker-pwd\n" + tail);
}

void UpdaterFolder::WriteUpdater() {
    WriteScript(QStringLiteral("updater"), "echo \"$#\" > updater-started");
}

bool UpdaterFolder::UpdaterStarted() const {
    return QFile::exists(File(QStringLiteral("updater-started")));
}

// A missing file and an empty one both read as empty; trimming drops the newline echo adds.
QByteArray UpdaterFolder::Read(const QString& name) const {
    QFile file(File(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

ProgramWithUpdater::ProgramWithUpdater() {
    // A hard link shares its contents with the built binary, so writing to this path would change
    // that binary too. Linking fails across file systems, and then a copy is made.
    const QString program = Program();
    // A hard link where the file system allows it; the program finds "updater" beside itself.
    if (::link(VESKTERM_BINARY, program.toLocal8Bit().constData()) != 0)
        QFile::copy(QStringLiteral(VESKTERM_BINARY), program);
    WriteChecker(1);
    WriteUpdater();
}

QString ProgramWithUpdater::Program() const {
    return QDir(programFolder()).filePath(QStringLiteral("VeskTerm"));
}
