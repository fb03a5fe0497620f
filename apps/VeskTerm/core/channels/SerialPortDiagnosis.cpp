/*
 * Finds out why a port cannot be used by going through the steps of using it. Diagnose turns the
 * name into a path, stats it, opens it, reads its exclusive flag and searches /proc for holders,
 * stopping at the first step that settles the cause. What it learns goes into a Finding, whose
 * extra fields are filled just for the cause they belong to, and ReasonLine turns that Finding
 * into text without touching the system again. No state is kept between calls, so a result
 * describes the moment of the look.
 */
#include "channels/SerialPortDiagnosis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace SerialPortDiagnosis {

namespace {

QString UserName() {
    // The effective user is the one whose rights decide an open. An id without a passwd entry
    // falls back to USER, then to the bare number, so the result is not empty.
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    const QString fromEnv = qEnvironmentVariable("USER");
    return fromEnv.isEmpty() ? QString::number(::geteuid()) : fromEnv;
}

QString GroupName(gid_t gid) {
    if (const group* gr = ::getgrgid(gid))
        return QString::fromLocal8Bit(gr->gr_name);
    return QString::number(gid);
}

// The device a path ends at, compared by device number so that a by-id link and its kernel name
// count as the same port.
bool SameDevice(const QString& path, dev_t rdev) {
    // stat follows links, so an entry such as /proc/1234/fd/5 is judged by the file it leads to.
    // st_rdev is the number of the device itself; st_dev would be that of the file system holding
    // the node.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == rdev;
}

} // namespace

QString DevicePath(const QString& portName) {
    if (portName.startsWith(u'/'))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

// An empty list can mean that nobody holds the device, that the path is no character device, or
// that the holder's descriptors are not visible to this user.
QStringList Holders(const QString& devicePath) {
    QStringList holders;
    struct stat target {};
    if (::stat(QFile::encodeName(devicePath).constData(), &target) != 0 || !S_ISCHR(target.st_mode))
        return holders;
    // This process is skipped, so a port it has open itself is not blamed on another program.
    const QString self = QString::number(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // /proc also has entries that are no processes, such as "sys" and "self"; a name that is
        // no number is passed over.
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric || pid == self)
            continue;
        // Processes of other users are not readable without privileges: those stay unnamed.
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        // Without QDir::System, links that lead to devices could be left out, and those are the
        // ones looked for.
        const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : entries) {
            if (!SameDevice(fds.filePath(fd), target.st_rdev))
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            // The process may end between the listing and this read, in which case a general word
            // takes the place of its name. The kernel ends comm with a newline, which trimmed()
            // removes.
            QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                                          : QStringLiteral("a program");
            holders.append(QStringLiteral("%1 (process %2)").arg(name, pid));
            // One match is enough: a process with several descriptors on the port is named once.
            break;
        }
    }
    return holders;
}

Finding Diagnose(const QString& portName) {
    Finding finding;
    finding.path = DevicePath(portName);
    const QByteArray path = QFile::encodeName(finding.path);
    struct stat st {};
    // An empty name is tested first because its path would be "/dev/", a directory that stat finds
    // without error.
    if (portName.isEmpty() || ::stat(path.constData(), &st) != 0) {
        // errno is saved before other calls can overwrite it. For an empty name stat has not run
        // and the value means nothing, which is why the next test asks for the empty name again.
        const int error = errno;
        if (portName.isEmpty() || error == ENOENT || error == ENOTDIR) {
            finding.cause = Cause::Absent;
        } else {
            finding.cause = Cause::Other;
            finding.system = QString::fromLocal8Bit(std::strerror(error));
        }
        return finding;
    }
    // A non-blocking open never waits for a modem line; it is closed again at once.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case EACCES:
        case EPERM:
            finding.cause = Cause::Permission;
            finding.group = GroupName(st.st_gid);
            // Both bits are needed. Mode 0660 leaves 0060 after the mask and gives true; mode 0640
            // leaves 0040 and gives false.
            finding.groupMayOpen = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
            finding.user = UserName();
            return finding;
        case EBUSY:
            finding.cause = Cause::Busy;
            finding.holder = Holders(finding.path).join(QStringLiteral(", "));
            return finding;
        // The stat above succeeded, so here the node vanished in between, or it is still there
        // with no device behind it.
        case ENOENT:
        case ENODEV:
        case ENXIO: finding.cause = Cause::Absent; return finding;
        default:
            finding.cause = Cause::Other;
            finding.system = QString::fromLocal8Bit(std::strerror(error));
            return finding;
        }
    }
    // It opens for this look: a port marked exclusive, or held by another program through a lock
    // file, is still busy for a program that respects those.
    int exclusive = 0;
    // The kernel refuses an exclusive tty with EBUSY except to a privileged process, so a set flag
    // is seen here when the open got past that. A failing ioctl counts as not exclusive.
    const bool markedExclusive = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    ::close(fd);
    const QStringList holders = Holders(finding.path);
    // Either sign is enough. With the flag alone the holder stays empty, and ReasonLine picks its
    // sentence without a name.
    if (markedExclusive || !holders.isEmpty()) {
        finding.cause = Cause::Busy;
        finding.holder = holders.join(QStringLiteral(", "));
    }
    return finding;
}

QString ReasonLine(const Finding& finding) {
    switch (finding.cause) {
    case Cause::None: return {};
    case Cause::Absent:
        return QStringLiteral("%1 is not there: the device is gone (unplugged or switched off). Plug it in "
                              "again, or choose another port.")
            .arg(finding.path);
    case Cause::Permission: {
        // The arguments go in with a single arg call, so %2 and %3 are replaced at both places and
        // a percent sign inside a name is not taken for a placeholder.
        QString line =
            QStringLiteral("Permission denied for %1: it belongs to the group \"%2\", and the user "
                           "\"%3\" is not allowed to open it. Add the user to that group with "
                           "\"sudo usermod -aG %2 %3\", then log out and log in again.")
                .arg(finding.path, finding.group, finding.user);
        if (!finding.groupMayOpen)
            line += QStringLiteral(" (The file's mode gives that group no access either; only its owner "
                                   "may open it.)");
        return line;
    }
    case Cause::Busy:
        if (finding.holder.isEmpty())
            return QStringLiteral("%1 is busy: another program holds it. Close that program, then try "
                                  "again.")
                .arg(finding.path);
        return QStringLiteral("%1 is busy: another program holds it: %2. Close that program, then try "
                              "again.")
            .arg(finding.path, finding.holder);
    case Cause::Other: return QStringLiteral("%1 could not be opened: %2.").arg(finding.path, finding.system);
    }
    // Reached just for a value outside the enum, since each case above returns.
    return {};
}

} // namespace SerialPortDiagnosis
