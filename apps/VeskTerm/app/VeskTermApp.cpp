#include "app/VeskTermApp.h"

#include "app/EndingSignals.h"
#include "app/ToolkitMessages.h"

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/CommandLine.h"
#include "session/ReceivedPrinter.h"
#include "session/ScriptRunner.h"
#include "session/SettingsRecovery.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "session/UnattendedPrompter.h"
#include "settings/SettingsStore.h"
#include "window/MessageBoxPrompter.h"
#include "window/SiteWindow.h"
#include "window/VeskTermDlg.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// Gives prompts to a person until the run has to end without one.
class SwitchingPrompter : public Prompter {
public:
    SwitchingPrompter(Prompter& person, Prompter& nobody, bool unattended)
        : m_person(person), m_nobody(nobody), m_unattended(unattended) {}
    void GoUnattended() { m_unattended = true; }
    bool Unattended() const { return m_unattended; }

    Answer Show(const Prompt& prompt) override { return Current().Show(prompt); }
    QString ChooseSaveFile(const QString& title, const QString& suggestion) override {
        return Current().ChooseSaveFile(title, suggestion);
    }

private:
    Prompter& Current() { return m_unattended ? m_nobody : m_person; }
    Prompter& m_person;
    Prompter& m_nobody;
    bool m_unattended;
};

// What to do when something inside the toolkit calls exit() while the window runs: Qt's X11
// plugin does so when the display connection is lost. Set only while the window is up.
std::function<int()> g_endWithoutDisplay;

void OnExitDuringRun() {
    if (!g_endWithoutDisplay || QCoreApplication::instance() == nullptr ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    const std::function<int()> end = std::exchange(g_endWithoutDisplay, nullptr);
    const int code = end();
    std::fflush(nullptr);
    // The toolkit is half gone (no display): leave now rather than run its teardown.
    std::_Exit(code);
}

int ExitCode(SettingsSaveOutcome outcome, bool unattended) {
    switch (outcome) {
    case SettingsSaveOutcome::Saved: return 0;
    case SettingsSaveOutcome::SavedElsewhere: return unattended ? 1 : 0;
    case SettingsSaveOutcome::Dropped: return 1;
    }
    return 0;
}

} // namespace

CVeskTermApp::CVeskTermApp(QString programFolder, bool unattended)
    : m_programFolder(std::move(programFolder)), m_unattended(unattended) {}

int CVeskTermApp::Run(const QStringList& commandLine) {
    SettingsStore store(SettingsStore::DefaultFilePath());
    // A scheduled run must never wait for a person: its prompts go to the log and stderr instead.
    const bool unattended = m_unattended || CommandLineRequestsExit(commandLine);
    MessageBoxPrompter boxes;
    UnattendedPrompter quiet;
    SwitchingPrompter prompter(boxes, quiet, unattended);
    // The window's log says it too; nobody reads that in a scheduled run.
    if (const QString notice = store.DamageNotice(); unattended && !notice.isEmpty())
        std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(notice));

    // Unattended, the exit status is the only thing a scheduler reads: every failure the log shows goes
    // to stderr too, and the worst one decides the status.
    int failureStatus = kExitEverythingSent;
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    TerminalSession session(prompter, std::move(channels));
    quiet.SetLog(&session);
    const auto reportFailure = [&failureStatus](TerminalSession::Failure kind, const QString& line,
                                                bool told) {
        if (!told) {
            std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(line));
            std::fflush(stderr);
        }
        failureStatus = std::max(failureStatus, ExitStatusFor(kind));
    };
    if (unattended)
        QObject::connect(&session, &TerminalSession::Failed, reportFailure);

    CVeskTermDlg window(session, store, nullptr, m_programFolder);
    boxes.SetParent(&window);

    // A reader of stdout that went away, or a full disk, ends the printing only: the run goes on
    // sending and saving, and its status tells a scheduler that output it may read is missing. Said
    // with -Quiet too: it is an error.
    ReceivedPrinter printer(stdout, [&failureStatus] {
        std::fprintf(stderr, "VeskTerm: %s\n", ReceivedPrinter::kStoppedText);
        std::fflush(stderr);
        failureStatus = std::max(failureStatus, kExitNotSent);
    });
    ScriptRunner runner(session);
    // Ended from outside (a logout, systemctl stop, kill, Ctrl+C): save as an unattended run would,
    // then end. Before the window runs, the request waits for it.
    bool windowRunning = false;
    bool endRequested = false;
    int endingSignal = 0;
    bool scriptStarted = false;
    size_t stepsCutOff = 0; ///< scripted steps a signal ended before they were done
    const auto endFromOutside = [&] {
        prompter.GoUnattended();
        // Whatever dialog is open is answered with its Cancel, so the window's own loop can end.
        for (int i = 0; i < 32; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == &window)
                break;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        window.done(QDialog::Rejected);
    };
    EndingSignals signalWatch([&](int signal) {
        if (endRequested)
            return;
        endRequested = true;
        endingSignal = signal;
        prompter.GoUnattended();
        std::fprintf(stderr, "VeskTerm: ended by %s; saving the settings.\n", SignalName(signal));
        session.AppendLog(QStringLiteral("Ended by %1; saving the settings.\r\n")
                              .arg(QLatin1String(SignalName(signal)))
                              .toUtf8(),
                          false);
        // Nothing more is sent once the end is asked for.
        stepsCutOff = runner.StepsLeft();
        runner.Stop();
        if (windowRunning)
            endFromOutside();
    });

    // Scripted steps on the command line: what arrives goes to stdout as it comes, each step gets a
    // line on stderr, and the run ends when the steps are done.
    const bool quietRun = CommandLineRequestsQuiet(commandLine);
    std::optional<OutputMode> output; // set for a scripted run only
    QObject::connect(&session, &TerminalSession::Received, &runner,
                     [&output, &printer](const QByteArray& bytes) {
                         if (output)
                             printer.Print(bytes, *output);
                     });
    if (!quietRun)
        QObject::connect(&runner, &ScriptRunner::StepReported, &runner, [](const QString& line) {
            std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(line));
            std::fflush(stderr);
        });

    // The sequence usually ends before the window runs; a run told to exit whose update check is
    // still going ends when the check does, the window answering meanwhile. Scripted steps start
    // after it, so they never race the check's log lines.
    Startup startup(session, store, window.Updates());
    startup.SetUnattended(unattended);
    QObject::connect(&startup, &Startup::Finished, &window, [&](bool exitRequested) {
        const CommandLineScript& script = startup.Script();
        if (script.present)
            output = script.output;
        const bool scriptRuns = script.present && !script.error && !script.steps.empty() && !endRequested;
        if (script.present && !scriptRuns)
            exitRequested = true;
        if (scriptRuns) {
            // The window closes (and the settings are saved) once the last step is done or one failed.
            QObject::connect(
                &runner, &ScriptRunner::Finished, &window, [&window] { window.accept(); },
                Qt::QueuedConnection);
            QTimer::singleShot(0, &runner, [&, steps = script.steps] {
                // A signal may come between here and the start: then nothing of the script is sent.
                if (endRequested)
                    return;
                scriptStarted = true;
                runner.Start(steps);
            });
        } else if (!exitRequested && m_unattended) {
            // Nobody can use a window that cannot be shown, and a forgotten -Exit must not leave a
            // process holding the ports.
            if (!quietRun)
                std::fprintf(stderr,
                             "VeskTerm: no display: ending once the switches have run, as with -Exit.\n");
            exitRequested = true;
        }
        if ((exitRequested && !scriptRuns) || endRequested)
            QTimer::singleShot(0, &window, &QDialog::accept);
        else if (!scriptRuns && !unattended)
            // Once the window is up: the site the command line names, or the one open at the last close.
            QTimer::singleShot(0, &window,
                               [&window, &commandLine] { window.Sites().OpenAtStart(commandLine); });
    });
    startup.Start(commandLine, window);
    // Registered late, so the toolkit's own exit-time clean-up of what the save uses comes after it.
    static const bool exitHookInstalled = std::atexit(OnExitDuringRun) == 0;
    const auto endWithoutDisplay = [&] {
        std::fprintf(stderr, "VeskTerm: the display connection was lost; saving the settings.\n");
        prompter.GoUnattended();
        window.SaveBeforeClosing();
        // What is still queued on the serial port goes out first (or is reported), as at a normal
        // end. Nobody sees the window any more: a failure goes to stderr and the status.
        if (!unattended)
            QObject::connect(&session, &TerminalSession::Failed, reportFailure);
        session.FinishSending();
        return std::max(failureStatus, ExitCode(window.SaveOutcome(), true));
    };
    if (exitHookInstalled)
        g_endWithoutDisplay = endWithoutDisplay;
    // The Wayland plugin ends the process itself; it says so first, and that message ends the run.
    SetDisplayLostHandler(endWithoutDisplay);
    windowRunning = true;
    window.exec();
    windowRunning = false;
    runner.Stop();
    // Steps a signal cut off, or kept from starting (it came during the start-up's update check), were
    // never sent: the status must not say that everything went out.
    if (const CommandLineScript& script = startup.Script();
        endRequested && !scriptStarted && !script.error && !script.steps.empty())
        stepsCutOff = script.steps.size();
    if (stepsCutOff > 0)
        session.ReportFailure(TerminalSession::Failure::NotSent,
                              QStringLiteral("Script stopped by %1: %2 %3 not done.\r\n")
                                  .arg(QLatin1String(SignalName(endingSignal)))
                                  .arg(stepsCutOff)
                                  .arg(stepsCutOff == 1 ? QStringLiteral("step") : QStringLiteral("steps"))
                                  .toUtf8());
    // Sends only queue on the serial port: what is still queued goes out (or is reported) before the
    // end, so an unattended run's status covers it.
    session.FinishSending();
    g_endWithoutDisplay = nullptr;
    SetDisplayLostHandler(nullptr);
    quiet.SetLog(nullptr);
    return std::max(failureStatus, ExitCode(window.SaveOutcome(), prompter.Unattended()));
}

void CVeskTermApp::NameTheApplication() {
    QApplication::setApplicationName(QStringLiteral("Vesk Terminal"));
    QApplication::setOrganizationName(QStringLiteral("TivaneOsterby"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tivaneosterby.VeskTerm"));
}

int CVeskTermApp::ExitStatusFor(TerminalSession::Failure kind) {
    switch (kind) {
    case TerminalSession::Failure::CommandLine: return kExitCommandLineError;
    case TerminalSession::Failure::NotSent: return kExitNotSent;
    case TerminalSession::Failure::LogFile: return kExitEverythingSent;
    case TerminalSession::Failure::TimedOut: return kExitExpectTimedOut;
    }
    return kExitEverythingSent;
}
