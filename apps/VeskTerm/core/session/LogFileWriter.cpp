/*
 * Appends log text to a file through a worker thread, with one bounded queue between the logging
 * thread and the disk. Append adds UTF-8 bytes under the mutex; Work takes the whole queue at
 * once, releases the lock, and only then writes and syncs. Flush meets the worker through two
 * counters. The worker records a failure, but Failed is emitted by Flush, Stop or a queued
 * ReportFailure, whichever comes first. The descriptor is the worker's while it runs, so Close
 * must come after the join.
 */
#include "session/LogFileWriter.h"

#include "session/LogFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Ends an earlier run first, so no worker is alive while the fields below are reset without
    // the lock.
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
    // The new number lets queued calls of an earlier run be told apart: a failure posted by run 1
    // but delivered during run 2 is ignored.
    m_worker = std::thread(&LogFileWriter::Work, this, ++m_generation);
    return std::nullopt;
}

void LogFileWriter::Stop() {
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock; otherwise the worker could find it false and miss the wake-up just
        // before it starts to wait.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    Close();
    // The worker's queued report may not have been delivered yet. When it is, it finds m_reported
    // set or a newer generation and does nothing.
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

// Pieces are kept or dropped whole. With a limit of 10 and 8 bytes pending, a piece of 4 is
// dropped (m_lost = 4), and so is a following piece of 1 (m_lost = 5), although it would fit.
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
        // The first piece moves the worker from its open-ended wait to the timed one; small pieces
        // after it need no wake-up until the queue reaches kEagerBytes.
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
        // A worker that fails returns without raising m_flushDone, so the wait has to end on
        // m_failed too.
        m_flushed.wait(lock, [&] { return m_flushDone >= request || m_failed; });
    }
    if (!m_failed)
        return true;
    ReportFailure(m_generation);
    return false;
}

void LogFileWriter::ReportFailure(quint64 generation) {
    // Both Flush and the worker's queued call lead here; the first one joins, closes and emits,
    // and the other stops at this test.
    if (generation != m_generation || m_reported || !m_worker.joinable())
        return;
    m_reported = true;
    m_worker.join();
    Close();
    emit Failed(m_path, m_failure);
}

namespace {

// Repeats until all is written, as one write may take only part: of 10 bytes it may take 4,
// leaving 6 for the next round. Returns an empty string on success.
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
    // A deleted file has no links left; a renamed one still has, but the path then leads nowhere
    // or to another device and inode pair.
    const bool stillThere = ::fstat(m_fd, &open) == 0 && open.st_nlink > 0 &&
                            ::stat(QFile::encodeName(m_path).constData(), &named) == 0 &&
                            named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    if (stillThere)
        return {};
    // The new file is opened before the old one is closed, so after a failure m_fd is still a
    // valid descriptor for Close to release.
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
        // Stopping is looked at only when nothing is queued, so text appended before Stop is still
        // written.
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
        // Taken together under one lock, so they belong to the same moment: the lost bytes came
        // after the batch, which is why their notice is written after it.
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
        // Only the request seen when the batch was taken is answered. If request 2 arrives while 1
        // is being written, m_flushDone becomes 1 and the loop goes round again for 2.
        m_flushDone = request;
        m_flushed.notify_all();
    }
}
