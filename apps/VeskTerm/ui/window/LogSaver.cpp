#include "window/LogSaver.h"

#include "session/LogDocument.h"
#include "session/LogFile.h"
#include "session/LogSaveJob.h"
#include "session/Prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>

namespace {

const QString kTitle = QStringLiteral("Save Log As");

} // namespace

CLogSaver::CLogSaver(const LogDocument& log, Prompter& prompter, QWidget* window)
    : QObject(window), m_log(&log), m_prompter(prompter), m_window(window) {}

CLogSaver::~CLogSaver() {
    Cancel(); // it reads the log
}

void CLogSaver::SaveLogAs() {
    const QString suggested = QDir::home().filePath(
        QDateTime::currentDateTime().toString(QStringLiteral("'VeskTerm log' yyyy-MM-dd HHmm'.txt'")));
    const QString path =
        m_choose ? m_choose()
                 : QFileDialog::getSaveFileName(m_window, kTitle, suggested,
                                                QStringLiteral("Text files (*.txt *.log);;All files (*)"));
    if (!path.isEmpty())
        SaveTo(path);
}

void CLogSaver::SaveTo(const QString& path) {
    if (m_job) {
        m_prompter.Inform(QStringLiteral("The log is still being saved to %1. Wait for that save to end, "
                                         "or cancel it, before saving again.")
                              .arg(QDir::toNativeSeparators(m_job->Path())),
                          kTitle, Prompter::Icon::Warning);
        return;
    }
    m_job = new LogSaveJob(m_log->Store(), path);
    m_savingLog = m_log;
    LogSaveJob* job = m_job;
    // The log goes on growing and may drop its oldest text while the save reads it.
    connect(m_log, &LogDocument::Trimmed, job, [job](qsizetype chars, qsizetype) { job->OnTrimmed(chars); });
    connect(m_log, &LogDocument::Cleared, job, &LogSaveJob::OnCleared);
    connect(job, &LogSaveJob::Finished, this, &CLogSaver::OnJobFinished);

    // Shown only when the save takes more than a moment; the window stays usable meanwhile.
    m_progress =
        new QProgressDialog(QStringLiteral("Saving the log to %1…").arg(QDir::toNativeSeparators(path)),
                            QStringLiteral("Cancel"), 0, 1000, m_window);
    m_progress->setObjectName(QStringLiteral("saveLogProgress"));
    m_progress->setWindowTitle(kTitle);
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(kProgressDelayMs);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, job, &LogSaveJob::Cancel);
    QProgressDialog* progress = m_progress;
    connect(job, &LogSaveJob::Progress, progress, [progress](qsizetype done, qsizetype total) {
        progress->setValue(total > 0 ? int(done * 1000 / total) : 1000);
    });
    if (m_setup)
        m_setup(*job);
    job->Start();
}

void CLogSaver::OnJobFinished() {
    LogSaveJob* job = m_job;
    m_job = nullptr;
    if (!job)
        return;
    const LogSaveJob::Outcome outcome = job->Result();
    const QString path = job->Path();
    const QString error = job->Error();
    // Called from the job's own signal: it goes once that returns.
    job->deleteLater();
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    if (outcome == LogSaveJob::Outcome::Failed)
        m_prompter.Inform(QStringLiteral("The log could not be saved to %1:\n%2\n\nThe log is still here; "
                                         "save it to another file.")
                              .arg(QDir::toNativeSeparators(path), error),
                          kTitle, Prompter::Icon::Error);
    emit Finished(outcome == LogSaveJob::Outcome::Saved);
}

void CLogSaver::FinishNow() {
    if (!m_job)
        return;
    const QString path = m_job->Path();
    Cancel();
    // The window and its log are going: the save the person asked for is written now, whole, rather
    // than lost with them.
    if (const std::optional<QString> error = LogFile::Save(m_savingLog->Store(), path))
        m_prompter.Inform(QStringLiteral("The log could not be saved to %1:\n%2")
                              .arg(QDir::toNativeSeparators(path), *error),
                          kTitle, Prompter::Icon::Error);
}

void CLogSaver::Cancel() {
    // Deleting the job cancels it and waits for its writer: the old file stays as it was.
    delete m_job;
    m_job = nullptr;
    delete m_progress;
    m_progress = nullptr;
}
