#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

/// Appends log text to a file as it arrives, on a worker thread: Append only queues, so a slow or
/// stuck disk never holds up the thread that logs. The text reaches the system at least once a
/// second and is then synced to the disk, so a crash or power cut loses at most about a second of
/// log. The queue is bounded: text that does not fit while the disk lags is dropped, and the file
/// gets one line saying how many bytes are missing there. A regular file that is renamed away
/// (rotated) or deleted is noticed before the next write: logging goes on in a new file at the same
/// path, which starts with one line saying so (what logrotate expects of a program that logs).
class LogFileWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int kFlushMs = 1000;
    /// Pending bytes that are written at once rather than after kFlushMs.
    static constexpr qsizetype kEagerBytes = qsizetype(1) << 20;
    static constexpr qsizetype kDefaultQueueBytes = qsizetype(64) << 20;
    /// Writes size bytes from data to fd; returns how many were written, or -1 with errno set.
    using WriteFunction = std::function<qint64(int fd, const char* data, qint64 size)>;

    explicit LogFileWriter(QObject* parent = nullptr);
    ~LogFileWriter() override;

    /// For tests: how the worker writes (the system's write by default). Set before Start.
    void SetWriteFunction(WriteFunction write) { m_write = std::move(write); }
    /// The most bytes that may wait for the disk; more is dropped and noted in the file.
    void SetQueueLimit(qsizetype bytes) { m_queueLimit = std::max<qsizetype>(bytes, 1); }
    /// The line the file gets where bytes of log text were dropped.
    static QByteArray LostTextNotice(qsizetype bytes);
    /// The line a new file starts with when the one written was rotated or deleted.
    static QByteArray ReopenedNotice(const QString& path);

    /// Opens path for appending (created when missing), without waiting: a FIFO or another file that
    /// is not regular (other than /dev/null and /dev/full) is refused. Returns why it failed, or nothing.
    std::optional<QString> Start(const QString& path);
    /// Writes what is pending and closes the file (waits for the worker to do so).
    void Stop();
    bool IsActive() const { return m_worker.joinable() && !m_failed.load(); }
    QString Path() const { return m_path; }

    /// Queues text for the file; never waits for the disk.
    void Append(QStringView piece);
    /// Writes and syncs what is pending now and waits for it; on failure the file is closed and
    /// Failed sent.
    bool Flush();

signals:
    /// Writing failed; the writer has stopped. reason says why. Sent once, on the owner's thread.
    void Failed(const QString& path, const QString& reason);
    /// The file was rotated or deleted and a new one is written at the same path, starting with line
    /// (ReopenedNotice). On the owner's thread.
    void Reopened(const QByteArray& line);

private:
    void Work(quint64 generation);
    /// On the worker: when the path no longer leads to the open file, opens a new one there and
    /// writes the notice first. Returns why that failed, or empty.
    QString FollowRotation(quint64 generation);
    void ReportFailure(quint64 generation);
    void Close();

    QString m_path;
    WriteFunction m_write;
    qsizetype m_queueLimit = kDefaultQueueBytes;
    quint64 m_generation = 0; ///< which Start a failure report belongs to
    bool m_reported = false;
    int m_fd = -1;          ///< the worker's while it runs (it replaces it when the file is rotated)
    bool m_regular = false; ///< a regular file, which may be rotated; not a device

    // Shared with the worker, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_flushed;
    QByteArray m_pending;
    std::chrono::steady_clock::time_point m_pendingSince;
    qsizetype m_lost = 0; ///< bytes dropped since the worker last took the queue
    quint64 m_flushRequested = 0;
    quint64 m_flushDone = 0;
    bool m_stopping = false;
    QString m_failure;
    std::atomic<bool> m_failed{false};
    std::thread m_worker;
};
