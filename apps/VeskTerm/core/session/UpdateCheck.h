#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <chrono>

class Prompter;

/// Asks the separately shipped update checker whether a newer version exists and offers to start the
/// updater. Both programs live in the "updater" folder beside the terminal; only the command line goes
/// out and only the checker's exit code comes back.
///
/// The check runs asynchronously so the window keeps painting while the checker works; its outcome is
/// the same as waiting for the checker for at most CheckerTimeout().
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    /// Where the check was started from: the Update dialog reports every answer, the start-up check
    /// only an available update.
    enum class Variant { Dialog, StartUp };

    enum class Outcome {
        MissingFiles,    ///< checker or updater not found: silent
        FailedToStart,   ///< the checker could not be run: silent
        TimedOut,        ///< still running after the limit, killed: silent
        NoConnection,    ///< exit code 0
        UpdateAvailable, ///< exit code 1
        UpToDate,        ///< exit code 2
        UnknownAnswer,   ///< any other exit code, or the checker crashed: silent
    };
    Q_ENUM(Outcome)

    static constexpr std::chrono::milliseconds kDefaultCheckerTimeout{10000};

    /// programFolder is the folder of the running program (QCoreApplication::applicationDirPath());
    /// an empty or relative one finds no programs.
    UpdateCheck(QString programFolder, Prompter& prompter, QObject* parent = nullptr);
    ~UpdateCheck() override;

    QString UpdaterFolder() const;
    QString CheckerPath() const;
    QString UpdaterPath() const;

    /// How long the checker may run before it is killed; only tests shorten it.
    void SetCheckerTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds CheckerTimeout() const { return m_timeout; }

    /// Starts a check. Returns false (and does nothing) while an earlier check is still running.
    /// Finished is emitted once the check has ended, after any message has been answered; a check
    /// that stops at once (missing files, checker not startable) emits it before Start returns.
    bool Start(Variant variant);
    bool IsRunning() const { return m_checker != nullptr; }

    /// Whether the last accepted "update now?" question started the updater.
    bool UpdaterStarted() const { return m_updaterStarted; }

signals:
    void Finished(UpdateCheck::Outcome outcome);

private:
    void OnCheckerFinished(int exitCode, QProcess::ExitStatus status);
    void OnCheckerError(QProcess::ProcessError error);
    void OnTimeout();
    void Finish(Outcome outcome);
    void Report(Outcome outcome);
    void DropChecker();

    QString m_programFolder;
    Prompter& m_prompter;
    std::chrono::milliseconds m_timeout = kDefaultCheckerTimeout;
    Variant m_variant = Variant::Dialog;
    QPointer<QProcess> m_checker;
    QTimer m_timer;
    bool m_updaterStarted = false;
};
