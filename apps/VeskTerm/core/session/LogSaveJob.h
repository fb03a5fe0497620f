#pragma once

#include "session/LogText.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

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
