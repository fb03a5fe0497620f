/*
 * Runs a site's clock switches, script and watch without a window, or lists its devices. A run
 * checks the whole plan against the loaded site, opens the connections, sends the clock messages
 * directly, then lets an event loop drive the script runner and, after it, the watch. Failures
 * from each stage meet in one status that can only rise, so a later success never hides an earlier
 * failure. Results go to stdout and the program's own lines to stderr, which keeps piped output
 * free of them.
 */
#include "app/SiteRun.h"

#include "app/EndingSignals.h"
#include "app/VeskTermApp.h"

#include "catalogue/ProductInfo.h"
#include "session/CommandLine.h"
#include "session/ReceivedPrinter.h"
#include "session/UnattendedPrompter.h"
#include "settings/SettingsStore.h"
#include "settings/TerminalSettings.h"
#include "site/Site.h"
#include "site/SiteCommandLine.h"
#include "site/SiteScriptRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

void Say(const QString& line) {
    std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// A name the site does not know gives an empty list, so the caller's loop then sends nothing.
std::vector<SiteDevice*> TargetsOf(Site& site, const QString& target) {
    std::vector<SiteDevice*> devices;
    if (target == QLatin1String(Script::kEveryDevice)) {
        for (int i = 0; i < site.DeviceCount(); ++i)
            devices.push_back(&site.Device(i));
    } else if (SiteDevice* device = site.FindDevice(target)) {
        devices.push_back(device);
    }
    return devices;
}

} // namespace

// With DISPLAY set, "-Site a" gives false; a third token, or the offscreen platform, makes it
// true.
bool SiteRunIsUnattended(const QStringList& tokens) {
    // "-Site FILE" alone, with a display, is the window's: it opens the site and waits for a person.
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    return !(tokens.size() == 2 && tokens.front() == QLatin1String("-Site") && display && !offscreen);
}

int ListSiteDevices(const QStringList& tokens) {
    const QString path = SiteFileFromCommandLine(tokens);
    if (path.isEmpty()) {
        Say(QStringLiteral("--list-devices needs the site: -Site FILE --list-devices"));
        return CVeskTermApp::kExitCommandLineError;
    }
    const SiteFileRead read = SiteFile::Read(path);
    if (read.error) {
        Say(*read.error);
        return CVeskTermApp::kExitCommandLineError;
    }
    for (const SiteFileProblem& problem : read.problems)
        Say(path + u':' + problem.Text());
    QString text;
    for (const SiteDeviceEntry& entry : read.site.devices) {
        // A UDP port of 0 and an empty rate are left out, so a serial entry without a rate shows
        // its port alone.
        const QString connection =
            entry.kind == Ethernet
                ? QStringLiteral("Ethernet %1%2")
                      .arg(entry.ethernet,
                           entry.udpPort ? QStringLiteral(":%1").arg(entry.udpPort) : QString())
                : QStringLiteral("Serial %1%2")
                      .arg(entry.serial, entry.rate.isEmpty() ? QString() : u' ' + entry.rate);
        text += entry.name + u'\t' + entry.product + u'\t' + connection +
                (entry.unit ? QStringLiteral(" unit %1").arg(*entry.unit) : QString()) + u'\n';
    }
    std::fputs(text.toUtf8().constData(), stdout);
    // Flushing here brings out a write error, such as a full disk, while the status can still tell
    // of it.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunSiteFromCommandLine(const QStringList& tokens) {
    const bool quiet = CommandLineRequestsQuiet(tokens);
    int status = CVeskTermApp::kExitEverythingSent;
    // Says the line and keeps the higher of the two codes, so the order in which failures arrive
    // does not matter.
    const auto fail = [&status](int code, const QString& line) {
        Say(line);
        status = std::max(status, code);
    };

    const SiteRunPlan plan = PlanSiteRun(tokens);
    // The settings give the local UDP port and the log's form; nothing is written back.
    SettingsStore store(SettingsStore::DefaultFilePath());
    // Load changes nothing when the settings key is missing; the defaults then stand, such as
    // local UDP port 2639.
    TerminalSettings settings;
    settings.Load(store, ProductInfo::kProductCount);

    UnattendedPrompter prompter;
    Site site(prompter);
    LogSettings log = settings.Log();
    site.ApplyLogSettings(log);
    const SiteFileRead read = site.Load(plan.sitePath);
    if (read.error) {
        fail(CVeskTermApp::kExitCommandLineError, *read.error);
        return status;
    }
    // Unlike read.error, these are only said: the status stays as it is and the run goes on.
    for (const SiteFileProblem& problem : read.problems)
        Say(plan.sitePath + u':' + problem.Text());
    QStringList errors = plan.errors + CheckPlanAgainst(plan, site);
    for (const QString& error : errors)
        fail(CVeskTermApp::kExitCommandLineError,
             QStringLiteral("Command Line Error: command line: ") + error);
    for (int i = 0; i < plan.unknownTokens; ++i)
        fail(CVeskTermApp::kExitCommandLineError, QStringLiteral("Command Line Error"));
    // A mistyped switch must not leave half a job done: nothing is sent at all.
    if (!errors.isEmpty())
        return status;

    // Connected before the connections are opened, so that a device failing to open already counts
    // in the status.
    QObject::connect(&site, &Site::DeviceFailed,
                     [&](SiteDevice*, const QString& line) { fail(CVeskTermApp::kExitNotSent, line); });
    site.OpenConnections(settings.localUdpPort);
    // A watched device that cannot be opened is said at once: the watch has nothing to say of it until
    // its port is there.
    if (plan.watchSeconds)
        for (int i = 0; i < site.DeviceCount(); ++i)
            if (const SiteDevice& device = site.Device(i); device.GetState() == SiteDevice::State::Failed)
                Say(device.Name() + QStringLiteral(": ") + device.StateText());

    // The clock switches, each to the target of its place.
    std::set<SiteDevice*> unreachable;
    // A second listener beside the one that sets the status. It is connected after opening, so the
    // set holds only devices whose failure is signalled from here on.
    QObject::connect(&site, &Site::DeviceFailed,
                     [&](SiteDevice* device, const QString&) { unreachable.insert(device); });
    for (const SiteRunPlan::ClockSend& send : plan.clockSends) {
        const QByteArray message = send.what == SiteRunPlan::ClockSend::What::Time
                                       ? PcTimeMessage(site.Clock())
                                       : PcDateMessage(site.Clock());
        // The set is looked up before each send: a device reported as failed on the time message
        // is not sent the date as well.
        for (SiteDevice* device : TargetsOf(site, send.target))
            if (!unreachable.contains(device))
                device->SendCommand(message, true);
    }

    ReceivedPrinter printer(stdout, [&] { fail(CVeskTermApp::kExitNotSent, ReceivedPrinter::kStoppedText); });
    const bool scripted = plan.script.present && !plan.script.steps.empty();
    if (scripted)
        QObject::connect(&site, &Site::Received, [&](SiteDevice*, const QByteArray& bytes) {
            printer.Print(bytes, plan.script.output);
        });
    // Each state line is flushed by itself, so a program reading the pipe sees a change when it
    // happens.
    if (plan.watchSeconds)
        QObject::connect(&site, &Site::StateLine, [](SiteDevice*, const QString& line) {
            std::fprintf(stdout, "%s\n", line.toUtf8().constData());
            std::fflush(stdout);
        });

    SiteScriptRunner runner(site);
    // Either form of quiet silences the step lines only; timeouts and failures go through fail and
    // are still said.
    if (!quiet && !plan.script.quiet)
        QObject::connect(&runner, &SiteScriptRunner::StepReported, [](const QString& line) { Say(line); });
    QObject::connect(&runner, &SiteScriptRunner::TimedOut, [&](SiteDevice*, const QString& line) {
        fail(CVeskTermApp::kExitExpectTimedOut, line);
    });

    QEventLoop loop;
    int endingSignal = 0;
    // Runs when the steps are done, or at once without a script. Without -Watch, or after a
    // signal, it ends the loop; otherwise it starts the watch and leaves the loop running until a
    // signal comes.
    const auto watchOrEnd = [&] {
        if (!plan.watchSeconds || endingSignal != 0) {
            loop.quit();
            return;
        }
        site.SetWatchPeriod(*plan.watchSeconds);
        site.SetWatching(true);
    };
    // Queued, so watchOrEnd runs from the event loop after the runner has returned from emitting
    // Finished.
    QObject::connect(&runner, &SiteScriptRunner::Finished, &loop, watchOrEnd, Qt::QueuedConnection);
    size_t stepsCutOff = 0;
    // Only the first signal counts: a second one must not replace the name or the step count used
    // in the closing line.
    EndingSignals signalWatch([&](int signal) {
        if (endingSignal != 0)
            return;
        endingSignal = signal;
        if (!quiet)
            Say(QStringLiteral("ended by %1.").arg(QLatin1String(SignalName(signal))));
        // Counted before Stop, so the number is that of the steps still open when the signal came.
        stepsCutOff = runner.StepsLeft();
        runner.Stop();
        loop.quit();
    });
    // A device the clock switches found unreachable is not tried again by the steps.
    for (SiteDevice* device : unreachable)
        runner.LeaveOut(device);
    // Both starts wait for a zero timer because quit has no effect on a loop that is not yet
    // running; called directly, watchOrEnd would leave exec waiting.
    if (scripted)
        QTimer::singleShot(0, &runner, [&] { runner.Start(plan.script.steps); });
    else
        QTimer::singleShot(0, &loop, watchOrEnd);
    loop.exec();
    site.SetWatching(false);
    // With three steps left at a SIGTERM this says "Script stopped by SIGTERM: 3 steps not done."
    // and raises the status to at least kExitNotSent.
    if (stepsCutOff > 0)
        fail(CVeskTermApp::kExitNotSent,
             QStringLiteral("Script stopped by %1: %2 %3 not done.")
                 .arg(QLatin1String(SignalName(endingSignal)))
                 .arg(stepsCutOff)
                 .arg(stepsCutOff == 1 ? QStringLiteral("step") : QStringLiteral("steps")));
    // What is still queued on a serial line goes out (or is reported) before the end.
    site.FinishSending();
    // Read only after FinishSending, since a DeviceFailed signalled while the queue empties can
    // still raise it.
    return status;
}
