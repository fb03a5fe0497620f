#pragma once

#include "session/LogText.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

/// The log on disk: saving it whole, and appending it to a file as it arrives. Files are UTF-8, so
/// the characters the pane shows (Latin-1 bytes 0x80-0xFF included) read the same in any editor.
namespace LogFile {

/// A log target opened for writing, or why not. Opening never waits (a FIFO without a reader, a
/// terminal): only a regular file, /dev/null and /dev/full are taken, anything else is refused.
struct OpenedTarget {
    int fd = -1;   ///< open for writing, blocking; the caller closes it
    QString error; ///< why not, when fd < 0
    bool regular = false;
    bool refused = false; ///< it exists but is not a file a log may go to
};
/// Opens path for writing; create: make a missing file and append to it.
OpenedTarget OpenTarget(const QString& path, bool create);

/// Writes the whole text to path at once, on the calling thread. Returns why it failed, or nothing
/// on success. A regular file is replaced only once the new one is complete, so a failed save leaves
/// the old file as it was. The window saves with LogSaveJob, which does the same without stopping it.
std::optional<QString> Save(const CLogText& text, const QString& path);

/// The line a save writes where text it had not yet written was dropped from the log.
QString MissingTextNotice(qsizetype chars);

} // namespace LogFile

/// Saves the log to a file without stopping the thread that owns the log. That thread takes the text
/// out of the log in short slices between its events (the log is not shared with another thread); a
/// worker thread encodes it to UTF-8 and writes it, with the same rules and error texts as
/// LogFile::Save: an old file is replaced only by a complete one, and a failed or cancelled save leaves
/// it as it was, with no temporary file behind.
///
/// The file holds the log as it was when Start was called: text appended later is not saved. The log
/// may drop its oldest text meanwhile; the owner passes that on with OnTrimmed (or OnCleared). Text
/// dropped before the save could read it is replaced in the file by one MissingTextNotice line saying
/// how many characters are missing, and the save goes on with the rest.
class LogSaveJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Saved, Failed, Cancelled };
    /// How long the owner's thread reads the log in one turn of its event loop.
    static constexpr int kSliceMs = 5;
    /// Characters taken from the log in one piece.
    static constexpr qsizetype kChunkChars = qsizetype(1) << 15;
    /// How many characters read but not yet written may wait for the disk before reading pauses.
    static constexpr qsizetype kDefaultQueueChars = qsizetype(8) << 20;

    /// text must outlive the job or be followed by OnCleared before it goes.
    LogSaveJob(const CLogText& text, const QString& path, QObject* parent = nullptr);
    /// Cancels a save still running and waits for the worker: the old file stays as it was.
    ~LogSaveJob() override;

    /// For tests: runs on the worker thread before each piece is written (e.g. to hold the writer).
    void SetBeforeWrite(std::function<void()> hook) { m_beforeWrite = std::move(hook); }
    /// How many characters may wait for the disk before reading pauses (tests use a small one).
    void SetQueueLimit(qsizetype chars) { m_queueLimit = std::max<qsizetype>(chars, 1); }

    /// Begins the save; Finished comes later, also for a target refused at once.
    void Start();
    /// Stops the save; the old file stays as it was. Finished follows with Outcome Cancelled.
    void Cancel();
    /// The log dropped its oldest text: its offsets moved down by chars.
    void OnTrimmed(qsizetype chars);
    /// The log was emptied.
    void OnCleared();

    QString Path() const { return m_path; }
    Outcome Result() const { return m_outcome; }
    /// Why the save failed, when Result() is Failed.
    QString Error() const { return m_error; }
    /// Characters of the log to save (its size when the save began).
    qsizetype Total() const { return m_total; }
    /// Characters read from the log so far, missing ones included.
    qsizetype Done() const { return m_total - (m_end - m_pos); }
    /// Characters that were dropped from the log before the save could read them.
    qsizetype Missing() const { return m_missing; }

signals:
    /// Some more text was read; done of total characters.
    void Progress(qsizetype done, qsizetype total);
    /// The save ended: see Result().
    void Finished();

private:
    void ReadSlice();
    void ScheduleRead();
    void Push(QString piece, bool last);
    void Work();
    void WorkerEnded(Outcome outcome, const QString& error);
    void Finish(Outcome outcome, const QString& error);
    void StopWorker();

    const CLogText* m_text;
    QString m_path;
    Outcome m_outcome = Outcome::Running;
    QString m_error;
    qsizetype m_total = 0;
    qsizetype m_pos = 0;         ///< next offset to read, in the log's offsets as they are now
    qsizetype m_end = 0;         ///< where the log ended when the save began, in offsets as they are now
    qsizetype m_noticeChars = 0; ///< the log's discarded-text notice at its start, as last known
    qsizetype m_missing = 0;
    qsizetype m_unreported = 0; ///< missing characters not yet noted in the file
    bool m_readScheduled = false;
    bool m_readingDone = false;
    QTimer m_readTimer;
    std::function<void()> m_beforeWrite;
    qsizetype m_queueLimit = kDefaultQueueChars;

    // Shared with the worker, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_queue;
    qsizetype m_queuedChars = 0; ///< read and not yet written
    bool m_lastQueued = false;   ///< everything to write is queued
    bool m_waitingForRoom = false;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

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
