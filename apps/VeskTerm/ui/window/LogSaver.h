#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class LogDocument;
class LogSaveJob;
class Prompter;
class QWidget;

/// "Save Log As…": asks for a file, writes the log there with a LogSaveJob without stopping the
/// window, and shows the save's progress with Cancel when it takes more than a moment. A failure is
/// reported with its reason; the log is kept. One save runs at a time.
class CLogSaver : public QObject {
    Q_OBJECT
public:
    /// A quick save shows no progress window at all.
    static constexpr int kProgressDelayMs = 400;

    /// log must outlive the saver (or be replaced with SetLog first); window is the parent of the file dialog
    /// and the progress box.
    CLogSaver(const LogDocument& log, Prompter& prompter, QWidget* window);
    /// Cancels a save still running: the old file stays as it was.
    ~CLogSaver() override;

    /// Saves this log from the next save on (the window shows another one); a save under way
    /// finishes with the log it began with.
    void SetLog(const LogDocument& log) { m_log = &log; }
    /// Asks for a file in the standard dialog (or the chooser) and saves the log there.
    void SaveLogAs();
    /// Begins writing the log as it is now to path. Finished follows.
    void SaveTo(const QString& path);
    /// Whether a save is running.
    bool Running() const { return m_job != nullptr; }
    /// The window is closing: a save under way is written at once, whole, with the log as it is now.
    void FinishNow();
    /// Stops a save under way; the old file stays as it was.
    void Cancel();

    /// Replaces the file dialog (tests choose the file themselves).
    void SetChooser(std::function<QString()> choose) { m_choose = std::move(choose); }
    /// Runs on each save before it starts (tests hold its writer).
    void SetJobSetup(std::function<void(LogSaveJob&)> setup) { m_setup = std::move(setup); }

signals:
    /// A save ended: saved, or failed or cancelled (the old file is as it was).
    void Finished(bool saved);

private:
    void OnJobFinished();

    const LogDocument* m_log;
    const LogDocument* m_savingLog = nullptr; ///< the log the running save reads
    Prompter& m_prompter;
    QWidget* m_window;
    std::function<QString()> m_choose;
    std::function<void(LogSaveJob&)> m_setup;
    LogSaveJob* m_job = nullptr;          ///< the running save, owned here
    QPointer<QProgressDialog> m_progress; ///< a child of the window, which may delete it first
};
