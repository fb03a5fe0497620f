/*
 * Saves a log to disk while the log stays in use: the owner's thread copies the text in slices and
 * a worker writes them. ReadSlice copies pieces for a limited time, then yields to the event loop
 * through a zero timer; Push queues the pieces for Work, which writes them to a
 * LogFile::SaveOutput. A full queue pauses reading until the worker asks for more. OnTrimmed and
 * OnCleared correct the read position when the log shrinks under the save. The worker's result
 * returns as a queued call to WorkerEnded, and Finish emits Finished once.
 */
#include "session/LogSaveJob.h"

#include "session/LogFile.h"

#include <QElapsedTimer>

#include <utility>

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
    // A job runs once: one that has an outcome, even from a Cancel before Start, does not start
    // again.
    if (m_worker.joinable() || m_outcome != Outcome::Running)
        return;
    // The end is fixed here, so text logged later is not part of this save.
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
    // Finished follows when the worker has ended. A save that is already being completed can still
    // end as Saved.
    m_wake.notify_all();
    m_readTimer.stop();
}

// Expects the text to be trimmed already. Say 100 of 1000 characters are read, 300 are dropped and
// a notice of 20 now stands first: chars is 280, dropped 300, and 200 unread characters are lost.
// m_pos becomes 20 and m_end 720, so the new notice is skipped.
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
    // What was not yet read is gone; with both offsets at 0 the next slice writes the missing-text
    // notice and ends the reading.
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
        // Comes before the end test, so that a loss at the very end of the text still gets its
        // notice.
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
        // The piece is a copy because the log may change as soon as this slice returns; the worker
        // does not touch m_text.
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
            // Woken without a cancel and with nothing queued, the worker can only have seen
            // m_lastQueued: all pieces are written.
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
            // Counted down after the write, so the piece in hand still takes room. Reading resumes
            // at half the limit: with a limit of 1000 it pauses at 1000 and goes on at 500, not
            // after each piece.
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
    // The last point where a cancel counts, since Finish puts the new file in place of the old
    // one.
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
    // The queued call was the worker's last act, so this join is short.
    if (m_worker.joinable())
        m_worker.join();
    Finish(outcome, error);
}

void LogSaveJob::Finish(Outcome outcome, const QString& error) {
    if (m_outcome != Outcome::Running)
        return;
    m_readTimer.stop();
    // The outcome and error are stored before the signal, so a slot can already read them.
    m_outcome = outcome;
    m_error = error;
    emit Finished();
}
