#include "session/LogFile.h"

#include <QElapsedTimer>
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

// Where a save writes: a regular file through a save file (replaced only once complete), or an
// accepted device in place (a replacement would take its name). Text is encoded as it comes, with
// one encoder for the whole file, so a character split between two pieces is still encoded whole.
class SaveOutput {
public:
    std::optional<QString> Open(const QString& path) {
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

    std::optional<QString> Write(QStringView text) {
        const QByteArray bytes = m_encoder(text);
        if (m_file->write(bytes) != bytes.size())
            return m_file->errorString();
        return std::nullopt;
    }

    /// Completes the file: the save file replaces the old one only now.
    std::optional<QString> Finish() {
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

    /// Drops the new file; the old one stays as it was.
    void Cancel() {
        if (m_save)
            m_save->cancelWriting();
    }

private:
    std::unique_ptr<QFile> m_device;
    std::unique_ptr<QSaveFile> m_save;
    QFileDevice* m_file = nullptr;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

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

LogSaveJob::LogSaveJob(const CLogText& text, const QString& path, QObject* parent)
    : QObject(parent), m_text(&text), m_path(path) {
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(0);
    connect(&m_readTimer, &QTimer::timeout, this, &LogSaveJob::ReadSlice);
}

LogSaveJob::~LogSaveJob() {
    StopWorker();
}

void LogSaveJob::StopWorker() {
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void LogSaveJob::Start() {
    if (m_worker.joinable() || m_outcome != Outcome::Running)
        return;
    m_total = m_end = m_text->Size();
    m_pos = 0;
    m_noticeChars = m_text->Discarded() ? CLogText::kDiscardedNotice.size() : 0;
    m_worker = std::thread(&LogSaveJob::Work, this);
    // The first slice at once: it also reads the notice a log that dropped text begins with.
    ReadSlice();
}

void LogSaveJob::Cancel() {
    if (m_outcome != Outcome::Running)
        return;
    if (!m_worker.joinable()) {
        Finish(Outcome::Cancelled, {});
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_wake.notify_all();
    m_readTimer.stop();
}

void LogSaveJob::OnTrimmed(qsizetype chars) {
    if (m_readingDone || m_outcome != Outcome::Running)
        return;
    // chars is what the offsets moved: the dropped text less the notice that may now stand first.
    const qsizetype notice = m_text->Discarded() ? CLogText::kDiscardedNotice.size() : 0;
    const qsizetype dropped = chars + notice - m_noticeChars;
    const qsizetype read = std::max<qsizetype>(0, m_pos - m_noticeChars);
    const qsizetype end = m_end - m_noticeChars;
    if (read < dropped) {
        const qsizetype lost = std::max<qsizetype>(0, std::min(dropped, end) - read);
        m_missing += lost;
        m_unreported += lost;
    }
    m_pos = notice + std::max<qsizetype>(0, read - dropped);
    m_end = notice + std::max<qsizetype>(0, end - dropped);
    m_noticeChars = notice;
}

void LogSaveJob::OnCleared() {
    if (m_readingDone || m_outcome != Outcome::Running)
        return;
    m_missing += m_end - m_pos;
    m_unreported += m_end - m_pos;
    m_pos = m_end = 0;
    m_noticeChars = 0;
}

void LogSaveJob::ScheduleRead() {
    if (m_outcome == Outcome::Running && !m_readingDone && !m_readTimer.isActive())
        m_readTimer.start();
}

void LogSaveJob::ReadSlice() {
    if (m_outcome != Outcome::Running || m_readingDone || m_cancel)
        return;
    QElapsedTimer clock;
    clock.start();
    do {
        {
            std::lock_guard lock(m_mutex);
            if (m_queuedChars >= m_queueLimit) {
                // The disk lags: the worker calls again when it has written half of it.
                m_waitingForRoom = true;
                emit Progress(Done(), m_total);
                return;
            }
        }
        if (m_unreported > 0) {
            Push(LogFile::MissingTextNotice(m_unreported), false);
            m_unreported = 0;
        }
        if (m_pos >= m_end) {
            m_readingDone = true;
            Push({}, true);
            emit Progress(m_total, m_total);
            return;
        }
        const qsizetype n = std::min(kChunkChars, m_end - m_pos);
        QString piece;
        piece.reserve(n);
        m_text->ForEachSegment(m_pos, n, [&piece](const CLogText::Segment& s) {
            if (s.IsWide())
                piece += s.wide;
            else
                piece += s.narrow;
        });
        m_pos += n;
        Push(std::move(piece), false);
    } while (clock.elapsed() < kSliceMs);
    emit Progress(Done(), m_total);
    ScheduleRead();
}

void LogSaveJob::Push(QString piece, bool last) {
    {
        std::lock_guard lock(m_mutex);
        if (!piece.isEmpty()) {
            m_queuedChars += piece.size();
            m_queue.push_back(std::move(piece));
        }
        if (last)
            m_lastQueued = true;
    }
    m_wake.notify_all();
}

void LogSaveJob::Work() {
    LogFile::SaveOutput output;
    std::optional<QString> error = output.Open(m_path);
    bool complete = false;
    while (!error) {
        QString piece;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_cancel || !m_queue.empty() || m_lastQueued; });
            if (m_cancel)
                break;
            if (m_queue.empty()) {
                complete = true;
                break;
            }
            piece = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (m_beforeWrite)
            m_beforeWrite();
        if (m_cancel)
            break;
        error = output.Write(piece);
        bool resume = false;
        {
            std::lock_guard lock(m_mutex);
            m_queuedChars -= piece.size();
            if (m_waitingForRoom && m_queuedChars <= m_queueLimit / 2) {
                m_waitingForRoom = false;
                resume = true;
            }
        }
        if (resume)
            QMetaObject::invokeMethod(
                this, [this] { ScheduleRead(); }, Qt::QueuedConnection);
    }
    Outcome outcome = Outcome::Cancelled;
    if (complete && !m_cancel) {
        error = output.Finish();
        outcome = error ? Outcome::Failed : Outcome::Saved;
    } else {
        output.Cancel();
        if (error && !m_cancel)
            outcome = Outcome::Failed;
    }
    const QString reason = error.value_or(QString());
    // Delivered on the owner's thread; dropped with the job if it is gone by then.
    QMetaObject::invokeMethod(
        this, [this, outcome, reason] { WorkerEnded(outcome, reason); }, Qt::QueuedConnection);
}

void LogSaveJob::WorkerEnded(Outcome outcome, const QString& error) {
    if (m_worker.joinable())
        m_worker.join();
    Finish(outcome, error);
}

void LogSaveJob::Finish(Outcome outcome, const QString& error) {
    if (m_outcome != Outcome::Running)
        return;
    m_readTimer.stop();
    m_outcome = outcome;
    m_error = error;
    emit Finished();
}

LogFileWriter::LogFileWriter(QObject* parent) : QObject(parent) {}

LogFileWriter::~LogFileWriter() {
    Stop();
}

QByteArray LogFileWriter::LostTextNotice(qsizetype bytes) {
    return QStringLiteral("--- %1 bytes of log text were lost here: the log file could not be written as "
                          "fast as the log grew ---\r\n")
        .arg(bytes)
        .toUtf8();
}

QByteArray LogFileWriter::ReopenedNotice(const QString& path) {
    return QStringLiteral("--- The log file %1 was rotated or deleted; logging goes on in a new file at that "
                          "path ---\r\n")
        .arg(path)
        .toUtf8();
}

std::optional<QString> LogFileWriter::Start(const QString& path) {
    Stop();
    const LogFile::OpenedTarget target = LogFile::OpenTarget(path, true);
    if (target.fd < 0)
        return target.error;
    // The descriptor appends by itself (O_APPEND).
    m_fd = target.fd;
    m_regular = target.regular;
    m_path = path;
    m_reported = false;
    m_failed = false;
    m_failure.clear();
    m_pending.clear();
    m_lost = 0;
    m_stopping = false;
    m_flushRequested = m_flushDone = 0;
    m_worker = std::thread(&LogFileWriter::Work, this, ++m_generation);
    return std::nullopt;
}

void LogFileWriter::Stop() {
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    Close();
    if (m_failed && !m_reported) {
        m_reported = true;
        emit Failed(m_path, m_failure);
    }
}

void LogFileWriter::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void LogFileWriter::Append(QStringView piece) {
    if (!IsActive() || piece.isEmpty())
        return;
    const QByteArray bytes = piece.toUtf8();
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        const bool idle = m_pending.isEmpty() && m_lost == 0;
        if (idle)
            m_pendingSince = std::chrono::steady_clock::now();
        // Once text was dropped, everything is dropped until the worker takes the queue, so the
        // notice stands exactly where the gap is.
        if (m_lost > 0 || m_pending.size() + bytes.size() > m_queueLimit)
            m_lost += bytes.size();
        else
            m_pending += bytes;
        wake = idle || m_pending.size() >= kEagerBytes;
    }
    if (wake)
        m_wake.notify_one();
}

bool LogFileWriter::Flush() {
    if (!m_worker.joinable())
        return false;
    if (!m_failed) {
        std::unique_lock lock(m_mutex);
        const quint64 request = ++m_flushRequested;
        m_wake.notify_one();
        m_flushed.wait(lock, [&] { return m_flushDone >= request || m_failed; });
    }
    if (!m_failed)
        return true;
    ReportFailure(m_generation);
    return false;
}

void LogFileWriter::ReportFailure(quint64 generation) {
    if (generation != m_generation || m_reported || !m_worker.joinable())
        return;
    m_reported = true;
    m_worker.join();
    Close();
    emit Failed(m_path, m_failure);
}

namespace {

QString WriteAll(const LogFileWriter::WriteFunction& write, int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 n = write ? write(fd, data, left) : qint64(::write(fd, data, size_t(left)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        if (n == 0)
            return QStringLiteral("the file takes no more data");
        data += n;
        left -= n;
    }
    return {};
}

} // namespace

QString LogFileWriter::FollowRotation(quint64 generation) {
    if (!m_regular)
        return {};
    struct stat open {};
    struct stat named {};
    const bool stillThere = ::fstat(m_fd, &open) == 0 && open.st_nlink > 0 &&
                            ::stat(QFile::encodeName(m_path).constData(), &named) == 0 &&
                            named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    if (stillThere)
        return {};
    const LogFile::OpenedTarget target = LogFile::OpenTarget(m_path, true);
    if (target.fd < 0)
        return QStringLiteral("it was rotated or deleted, and a new file could not be made: %1")
            .arg(target.error);
    ::close(m_fd);
    m_fd = target.fd;
    m_regular = target.regular;
    const QByteArray notice = ReopenedNotice(m_path);
    if (QString error = WriteAll(m_write, m_fd, notice); !error.isEmpty())
        return error;
    QMetaObject::invokeMethod(
        this,
        [this, generation, notice] {
            if (generation == m_generation)
                emit Reopened(notice);
        },
        Qt::QueuedConnection);
    return {};
}

void LogFileWriter::Work(quint64 generation) {
    using Clock = std::chrono::steady_clock;
    bool atLineStart = true;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const bool haveText = !m_pending.isEmpty() || m_lost > 0;
        const bool flushWanted = m_flushRequested != m_flushDone;
        if (!haveText && !flushWanted) {
            if (m_stopping)
                return;
            m_wake.wait(lock);
            continue;
        }
        if (haveText && !flushWanted && !m_stopping && m_pending.size() < kEagerBytes) {
            // Quiet text is gathered for up to a second, so a slow trickle is not a write per piece.
            const Clock::time_point due = m_pendingSince + std::chrono::milliseconds(kFlushMs);
            if (Clock::now() < due) {
                m_wake.wait_until(lock, due);
                continue;
            }
        }
        const QByteArray batch = std::exchange(m_pending, {});
        const qsizetype lost = std::exchange(m_lost, 0);
        const quint64 request = m_flushRequested;
        lock.unlock();

        // Looked at before each write, so a rotation is followed at the next write: within a second
        // while text keeps coming.
        QString error = (!batch.isEmpty() || lost > 0) ? FollowRotation(generation) : QString();
        if (error.isEmpty() && !batch.isEmpty()) {
            error = WriteAll(m_write, m_fd, batch);
            atLineStart = batch.endsWith('\n');
        }
        if (error.isEmpty() && lost > 0) {
            const QByteArray notice =
                (atLineStart ? QByteArray() : QByteArray("\r\n")) + LostTextNotice(lost);
            error = WriteAll(m_write, m_fd, notice);
            atLineStart = true;
        }
        // A file that cannot be synced (a pipe, a device) has nothing more to give the disk.
        if (error.isEmpty() && (!batch.isEmpty() || lost > 0) && ::fdatasync(m_fd) != 0 && errno != EINVAL &&
            errno != EROFS)
            error = QString::fromLocal8Bit(std::strerror(errno));

        lock.lock();
        if (!error.isEmpty()) {
            m_failure = error;
            m_failed = true;
            m_pending.clear();
            m_lost = 0;
            m_flushed.notify_all();
            QMetaObject::invokeMethod(
                this, [this, generation] { ReportFailure(generation); }, Qt::QueuedConnection);
            return;
        }
        m_flushDone = request;
        m_flushed.notify_all();
    }
}
