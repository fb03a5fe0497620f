#include "session/LogFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace LogFile {
namespace {

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The devices a log may go to besides a regular file: /dev/null (throw it away) and /dev/full (the
// classic disk-full check). Anything else that is not a regular file (a FIFO, a terminal, a socket)
// could block the program or take text nobody keeps, so it is refused.
bool IsAcceptedDevice(const struct stat& info) {
    return S_ISCHR(info.st_mode) && (info.st_rdev == makedev(1, 3) || info.st_rdev == makedev(1, 7));
}

QString RefusalText(mode_t mode) {
    const char* kind = S_ISFIFO(mode)   ? "a named pipe (FIFO)"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISDIR(mode)  ? "a folder"
                                        : "a device";
    return QStringLiteral("it is %1, not a regular file; a log is written only to a regular file, "
                          "/dev/null or /dev/full")
        .arg(QLatin1String(kind));
}

// The type is checked on the descriptor that was opened, so it cannot change between the check and
// the write.
OpenedTarget CheckOpened(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return {-1, ErrnoText(error)};
    }
    if (!S_ISREG(info.st_mode) && !IsAcceptedDevice(info)) {
        ::close(fd);
        return {-1, RefusalText(info.st_mode), false, true};
    }
    // Writes may wait for the disk as usual; only the open had to be unable to wait.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, {}, S_ISREG(info.st_mode)};
}

} // namespace

SaveOutput::SaveOutput() = default;
SaveOutput::~SaveOutput() = default;

std::optional<QString> SaveOutput::Open(const QString& path) {
    const OpenedTarget target = OpenTarget(path, false);
    if (target.fd >= 0 && !target.regular) {
        m_device = std::make_unique<QFile>();
        if (!m_device->open(target.fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(target.fd);
            return m_device->errorString();
        }
        m_file = m_device.get();
        return std::nullopt;
    }
    if (target.fd >= 0)
        ::close(target.fd);
    else if (target.refused)
        return target.error;
    // Not there yet, or not writable in place: the save file says what it can do.
    m_save = std::make_unique<QSaveFile>(path);
    // In a folder that takes no new files, a file that may be written is written in place.
    m_save->setDirectWriteFallback(true);
    if (!m_save->open(QIODevice::WriteOnly))
        return m_save->errorString();
    m_file = m_save.get();
    return std::nullopt;
}

std::optional<QString> SaveOutput::Write(QStringView text) {
    const QByteArray bytes = m_encoder(text);
    if (m_file->write(bytes) != bytes.size())
        return m_file->errorString();
    return std::nullopt;
}

std::optional<QString> SaveOutput::Finish() {
    if (m_save) {
        if (!m_save->commit())
            return m_save->errorString();
        return std::nullopt;
    }
    std::optional<QString> error;
    if (!m_device->flush())
        error = m_device->errorString();
    m_device->close();
    if (!error && m_device->error() != QFileDevice::NoError)
        error = m_device->errorString();
    return error;
}

void SaveOutput::Cancel() {
    if (m_save)
        m_save->cancelWriting();
}

OpenedTarget OpenTarget(const QString& path, bool create) {
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) instead of waiting for one.
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT | O_APPEND : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd >= 0)
        return CheckOpened(fd);
    const int error = errno;
    struct stat info {};
    if (error == ENXIO && ::stat(QFile::encodeName(path).constData(), &info) == 0)
        return {-1, RefusalText(info.st_mode), false, true};
    return {-1, ErrnoText(error)};
}

std::optional<QString> Save(const CLogText& text, const QString& path) {
    SaveOutput output;
    if (std::optional<QString> error = output.Open(path))
        return error;
    std::optional<QString> error;
    text.ForEachSegment(0, text.Size(), [&](const CLogText::Segment& s) {
        if (error)
            return;
        error = s.IsWide() ? output.Write(s.wide) : output.Write(QString(s.narrow));
    });
    if (error) {
        output.Cancel();
        return error;
    }
    return output.Finish();
}

QString MissingTextNotice(qsizetype chars) {
    return QStringLiteral("--- %1 characters of log text are missing here: they were dropped from the log "
                          "to keep it within its size limit, or cleared, before this save could write "
                          "them ---\r\n")
        .arg(chars);
}

} // namespace LogFile
