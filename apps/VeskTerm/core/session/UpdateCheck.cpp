/*
 * Runs the external checker as a child process, turns its exit code into an Outcome and, if the
 * user agrees, launches the updater. Start sets up the process and the timer; a process signal or
 * the timeout then leads to Finish, which drops the checker, reports and emits Finished. A
 * non-null m_checker marks a check in progress, and the handlers ignore events once it is cleared.
 */
#include "session/UpdateCheck.h"

#include "session/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {

#ifdef Q_OS_WIN
const QString kExeSuffix = QStringLiteral(".exe");
#else
const QString kExeSuffix;
#endif

const QString kUpdaterFolderName = QStringLiteral("updater");
// Built from kExeSuffix during initialization, which follows definition order within a file, so
// the suffix must stay defined above.
const QString kCheckerName = QStringLiteral("uptr_check") + kExeSuffix;
const QString kUpdaterName = QStringLiteral("updater") + kExeSuffix;
const QString kCheckArgument = QStringLiteral("-checkforupdates");

const QString kUpdateAvailable = QStringLiteral("A new update is available! Do you want to update now?");
const QString kUpToDate = QStringLiteral("Your Vesk Terminal software is up to date");
const QString kNoConnection = QStringLiteral("Can not check for updates. No internet connection was found.");

// A killed checker is reaped at once; this only bounds the wait if the system is stuck.
constexpr int kReapWaitMs = 1000;

} // namespace

UpdateCheck::UpdateCheck(QString programFolder, Prompter& prompter, QObject* parent)
    : QObject(parent), m_programFolder(std::move(programFolder)), m_prompter(prompter) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UpdateCheck::OnTimeout);
}

UpdateCheck::~UpdateCheck() {
    // Ends a running check without any message or Finished signal, and may block for up to
    // kReapWaitMs.
    DropChecker();
}

QString UpdateCheck::UpdaterFolder() const {
    return QDir(m_programFolder).filePath(kUpdaterFolderName);
}

QString UpdateCheck::CheckerPath() const {
    return QDir(UpdaterFolder()).filePath(kCheckerName);
}

QString UpdateCheck::UpdaterPath() const {
    return QDir(UpdaterFolder()).filePath(kUpdaterName);
}

bool UpdateCheck::Start(Variant variant) {
    if (IsRunning())
        return false;
    m_variant = variant;
    m_updaterStarted = false;
    // Without a known program folder the paths would resolve against the working folder, and whatever
    // lies there would be run.
    if (!QDir::isAbsolutePath(m_programFolder) || !QFileInfo(UpdaterPath()).isFile() ||
        !QFileInfo(CheckerPath()).isFile()) {
        Finish(Outcome::MissingFiles);
        return true;
    }

    auto* checker = new QProcess(this);
    // Set before start(), because a failed start can be signalled from inside that call and
    // OnCheckerError ignores it while m_checker is null.
    m_checker = checker;
    checker->setProgram(CheckerPath());
    checker->setArguments({kCheckArgument});
    checker->setWorkingDirectory(UpdaterFolder());
    checker->setProcessChannelMode(QProcess::ForwardedChannels);
    checker->setStandardInputFile(QProcess::nullDevice());
    connect(checker, &QProcess::finished, this, &UpdateCheck::OnCheckerFinished);
    connect(checker, &QProcess::errorOccurred, this, &UpdateCheck::OnCheckerError);
    // Started before the process, so that a failure inside start() stops the timer through
    // DropChecker instead of leaving it running.
    m_timer.start(m_timeout);
    checker->start();
    return true;
}

void UpdateCheck::OnCheckerFinished(int exitCode, QProcess::ExitStatus status) {
    if (!m_checker)
        return;
    // The exit code means nothing after a crash, so a stray 1 must not count as an available
    // update.
    if (status != QProcess::NormalExit) {
        Finish(Outcome::UnknownAnswer);
        return;
    }
    switch (exitCode) {
    case 0: Finish(Outcome::NoConnection); break;
    case 1: Finish(Outcome::UpdateAvailable); break;
    case 2: Finish(Outcome::UpToDate); break;
    default: Finish(Outcome::UnknownAnswer); break;
    }
}

void UpdateCheck::OnCheckerError(QProcess::ProcessError error) {
    // A crash also arrives through finished(); only a failed start ends the check here.
    if (m_checker && error == QProcess::FailedToStart)
        Finish(Outcome::FailedToStart);
}

void UpdateCheck::OnTimeout() {
    if (m_checker)
        Finish(Outcome::TimedOut);
}

void UpdateCheck::DropChecker() {
    m_timer.stop();
    QProcess* checker = m_checker;
    m_checker = nullptr;
    if (!checker)
        return;
    // Disconnected first, since waitForFinished below can emit the signals of the killed process.
    checker->disconnect(this);
    if (checker->state() != QProcess::NotRunning) {
        checker->kill();
        checker->waitForFinished(kReapWaitMs);
    }
    // This can run inside one of the checker's own signals, where deleting it directly would
    // destroy the sender during its emission.
    checker->deleteLater();
}

void UpdateCheck::Finish(Outcome outcome) {
    DropChecker();
    Report(outcome);
    // Emitted last, so a handler sees the final UpdaterStarted and can call Start again.
    emit Finished(outcome);
}

void UpdateCheck::Report(Outcome outcome) {
    switch (outcome) {
    case Outcome::UpdateAvailable:
        // Asked in both variants; m_updaterStarted stays false when the user declines or the
        // launch fails.
        if (m_prompter.Confirm(kUpdateAvailable))
            m_updaterStarted = QProcess::startDetached(UpdaterPath(), {}, UpdaterFolder());
        break;
    case Outcome::UpToDate:
        if (m_variant == Variant::Dialog)
            m_prompter.Inform(kUpToDate);
        break;
    case Outcome::NoConnection:
        if (m_variant == Variant::Dialog)
            m_prompter.Inform(kNoConnection);
        break;
    case Outcome::MissingFiles:
    case Outcome::FailedToStart:
    case Outcome::TimedOut:
    case Outcome::UnknownAnswer: break;
    }
}
