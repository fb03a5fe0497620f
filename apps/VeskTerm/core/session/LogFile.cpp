#include "session/LogFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

QByteArray Utf8(const CLogText::Segment& s) {
    return s.IsWide() ? s.wide.toUtf8() : QString(s.narrow).toUtf8();
}

template <typename File> std::optional<QString> WriteAll(const CLogText& text, File& file) {
    std::optional<QString> error;
    text.ForEachSegment(0, text.Size(), [&](const CLogText::Segment& s) {
        if (error)
            return;
        const QByteArray bytes = Utf8(s);
        if (file.write(bytes) != bytes.size())
            error = file.errorString();
    });
    return error;
}

} // namespace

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
    const OpenedTarget target = OpenTarget(path, false);
    if (target.fd >= 0 && !target.regular) {
        // An accepted device is written in place: a replacement would take its name.
        QFile file;
        if (!file.open(target.fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(target.fd);
            return file.errorString();
        }
        std::optional<QString> error = WriteAll(text, file);
        if (!error && !file.flush())
            error = file.errorString();
        file.close();
        if (!error && file.error() != QFileDevice::NoError)
            error = file.errorString();
        return error;
    }
    if (target.fd >= 0)
        ::close(target.fd);
    else if (target.refused)
        return target.error;
    // Not there yet, or not writable in place: the save file says what it can do.
    QSaveFile file(path);
    // In a folder that takes no new files, a file that may be written is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (std::optional<QString> error = WriteAll(text, file)) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace LogFile

LogFileWriter::LogFileWriter(QObject* parent) : QObject(parent) {
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogFileWriter::Flush);
}

LogFileWriter::~LogFileWriter() {
    Stop();
}

std::optional<QString> LogFileWriter::Start(const QString& path) {
    Stop();
    const LogFile::OpenedTarget target = LogFile::OpenTarget(path, true);
    if (target.fd < 0)
        return target.error;
    // The descriptor appends by itself (O_APPEND); Qt need not seek.
    if (!m_file.open(target.fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(target.fd);
        return m_file.errorString();
    }
    m_path = path;
    return std::nullopt;
}

void LogFileWriter::Stop() {
    if (!m_file.isOpen())
        return;
    Flush();
    m_file.close();
    m_pending.clear();
    m_flushTimer.stop();
}

void LogFileWriter::Append(QStringView piece) {
    if (!m_file.isOpen() || piece.isEmpty())
        return;
    m_pending += piece.toUtf8();
    // Big bursts go out in big writes; a quiet log still reaches the disk within a second.
    if (m_pending.size() >= (qsizetype(1) << 20))
        Flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start(kFlushMs);
}

bool LogFileWriter::Flush() {
    m_flushTimer.stop();
    if (!m_file.isOpen())
        return false;
    if (m_pending.isEmpty())
        return true;
    if (m_file.write(m_pending) != m_pending.size()) {
        Fail(m_file.errorString());
        return false;
    }
    m_pending.clear();
    // A file that cannot be synced (a pipe, a device) has nothing more to give the disk.
    if (::fdatasync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        Fail(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

void LogFileWriter::Fail(const QString& reason) {
    const QString path = m_path;
    m_file.close();
    m_pending.clear();
    m_flushTimer.stop();
    emit Failed(path, reason);
}
