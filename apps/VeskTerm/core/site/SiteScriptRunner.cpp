/*
 * Runs script steps as a state machine driven by one timer and the site's signals. RunSteps
 * executes steps until one has to wait: m_waiting for a pause, m_expecting for replies,
 * m_awaitingLine for sent bytes to leave. The event that ends the wait clears its flag and has
 * RunSteps continue. A send prepares each target's reply matcher with the expects that follow it,
 * so a reply counts even if it arrives before its expect step begins. Devices that fail or time
 * out go into m_out and are skipped from then on.
 */
#include "site/SiteScriptRunner.h"

#include "session/ScriptRunner.h"
#include "site/Site.h"

#include <algorithm>

SiteScriptRunner::SiteScriptRunner(Site& site, QObject* parent) : QObject(parent), m_site(site) {
    // One timer serves both pauses and expects, which are never under way together: RunSteps takes
    // no step while either flag is set.
    m_timer.setSingleShot(true);
    // Pauses and time limits are the user's own numbers: a coarse timer may fire up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SiteScriptRunner::OnTimer);
    // Queued, as the one-device runner: the next step never runs inside the site's own code.
    connect(&site, &Site::Received, this, &SiteScriptRunner::OnReceived, Qt::QueuedConnection);
    connect(
        &site, &Site::LineAdvanced, this,
        [this] {
            // A queued call may arrive after the run has stopped or more bytes were sent, so the
            // state is checked again here.
            if (m_running && m_awaitingLine && m_site.AllOnTheLine()) {
                m_awaitingLine = false;
                RunSteps();
            }
        },
        Qt::QueuedConnection);
    // Unlike the two above, this connection is not queued: Send looks at m_out right after
    // SendCommand, and a failure raised inside that call must already be there.
    connect(&site, &Site::DeviceFailed, this, [this](SiteDevice* device, const QString&) {
        if (!m_running)
            return;
        m_out.insert(device);
        // An expect no longer waits for a device that cannot answer.
        if (m_expecting && Waiting().empty()) {
            m_expecting = false;
            m_timer.stop();
            // Posted, not called, because this slot can run inside the site code that reported the
            // failure. If the run stops meanwhile, RunSteps sees m_running false and does nothing.
            QMetaObject::invokeMethod(this, &SiteScriptRunner::RunSteps, Qt::QueuedConnection);
        }
    });
    // In the window a device may be removed while a script runs: the steps to come forget it.
    connect(&site, &Site::DeviceAboutToBeRemoved, this, [this](int index) {
        // The signal comes before the removal, so the index still finds the device. Its pointer is
        // dropped from every container even when no script runs, as a later device could get the
        // same address.
        SiteDevice* device = &m_site.Device(index);
        std::erase(m_targets, device);
        m_replies.erase(device);
        m_out.erase(device);
        if (m_running && m_expecting && Waiting().empty()) {
            m_expecting = false;
            m_timer.stop();
            QMetaObject::invokeMethod(this, &SiteScriptRunner::RunSteps, Qt::QueuedConnection);
        }
    });
}

size_t SiteScriptRunner::StepsLeft() const {
    // m_next is already past the step in progress, so that step is added back: of 5 steps, during
    // a wait that is the second, 5 - 2 + 1 = 4 are left.
    return m_running ? m_steps.size() - m_next + (m_waiting || m_expecting) : 0;
}

void SiteScriptRunner::Start(std::vector<ScriptStep> steps, std::vector<SiteDevice*> targets) {
    // An earlier run ends first, with its Finished signal. m_out is not cleared, so devices ruled
    // out through LeaveOut before the start stay out.
    Stop();
    m_steps = std::move(steps);
    m_next = 0;
    m_running = true;
    m_targets = std::move(targets);
    m_replies.clear();
    m_expectsBegun = 0;
    m_reports.clear();
    RunSteps();
}

void SiteScriptRunner::Stop() {
    if (m_running)
        Finish();
}

void SiteScriptRunner::RunSteps() {
    while (m_running && !m_waiting && !m_expecting && !m_awaitingLine) {
        // Checked before reports, steps and the end alike, so a wait or an expect's time limit
        // begins only once the bytes sent before it are on the line.
        if (!m_site.AllOnTheLine()) {
            m_awaitingLine = true; // LineAdvanced goes on
            return;
        }
        if (!m_reports.isEmpty()) {
            // The list is emptied before the signals go out, so a slot that stops the run does not
            // alter the list being walked. The loop then checks the flags again.
            for (const QString& line : std::exchange(m_reports, {}))
                emit StepReported(line);
            continue;
        }
        // Reached only with no reports pending, so the last step's lines come before Finished.
        if (m_next >= m_steps.size()) {
            Finish();
            return;
        }
        // From here on m_steps[m_next - 1] is the step under way; OnReceived and OnTimer rely on
        // that.
        const ScriptStep& step = m_steps[m_next++];
        switch (step.kind) {
        case ScriptStep::Kind::Device:
            m_targets.clear();
            if (step.text == QLatin1String(Script::kEveryDevice)) {
                for (int i = 0; i < m_site.DeviceCount(); ++i)
                    m_targets.push_back(&m_site.Device(i));
            } else if (SiteDevice* device = m_site.FindDevice(step.text)) {
                m_targets.push_back(device);
            }
            m_reports << QStringLiteral("device ") + step.text;
            break;
        case ScriptStep::Kind::Send: Send(step); break;
        case ScriptStep::Kind::Wait:
            emit StepReported(QStringLiteral("wait %1 ms").arg(step.ms));
            m_waiting = true;
            m_timer.start(step.ms);
            break;
        case ScriptStep::Kind::Expect: BeginExpect(step); break;
        case ScriptStep::Kind::Product:
        case ScriptStep::Kind::Serial:
        case ScriptStep::Kind::Ethernet: break; // refused before the run
        }
    }
}

// Collects the expects up to the next send or device step, passing over waits: "expect A, wait,
// expect B, send" gives A and B.
std::vector<QByteArray> SiteScriptRunner::ExpectsFrom(size_t from) const {
    std::vector<QByteArray> texts;
    for (size_t i = from; i < m_steps.size() && m_steps[i].kind != ScriptStep::Kind::Send &&
                          m_steps[i].kind != ScriptStep::Kind::Device;
         ++i)
        if (m_steps[i].kind == ScriptStep::Kind::Expect)
            texts.push_back(m_steps[i].message);
    return texts;
}

void SiteScriptRunner::Send(const ScriptStep& step) {
    m_replies.clear();
    m_expectsBegun = 0;
    const std::vector<QByteArray> expects = ExpectsFrom(m_next);
    const QString shown = ScriptRunner::Shown(step.message, step.secret);
    for (SiteDevice* device : m_targets) {
        if (m_out.contains(device))
            continue;
        // What arrived before this send answers something else.
        m_replies[device].Reset(expects);
        device->SendCommand(step.message, false, step.secret);
        // A failure during SendCommand has put the device into m_out, and then no "sent" line is
        // due.
        if (!m_out.contains(device))
            m_reports << device->Name() + QStringLiteral(": sent ") + shown;
    }
}

std::vector<SiteDevice*> SiteScriptRunner::Waiting() const {
    std::vector<SiteDevice*> waiting;
    for (SiteDevice* device : m_targets) {
        if (m_out.contains(device))
            continue;
        const auto replies = m_replies.find(device);
        // A target is done once it has found as many texts as expects have begun since the send:
        // with two begun and one found it still waits. A target without a matcher waits too.
        if (replies == m_replies.end() || replies->second.Found() < m_expectsBegun)
            waiting.push_back(device);
    }
    return waiting;
}

void SiteScriptRunner::BeginExpect(const ScriptStep& step) {
    // Counted first, because Waiting compares against it.
    ++m_expectsBegun;
    const std::vector<SiteDevice*> waiting = Waiting();
    // These targets' replies came before this step, for example during a wait, so OnReceived
    // reported nothing for them.
    for (SiteDevice* device : m_targets)
        if (!m_out.contains(device) && std::find(waiting.begin(), waiting.end(), device) == waiting.end())
            m_reports << device->Name() + QStringLiteral(": got ") + ScriptRunner::Shown(step.message);
    // Without a wait the flag stays clear and the loop in RunSteps goes straight on.
    if (waiting.empty())
        return;
    m_expecting = true;
    m_timer.start(step.ms);
}

void SiteScriptRunner::OnReceived(SiteDevice* device, const QByteArray& bytes) {
    if (!m_running)
        return;
    const auto replies = m_replies.find(device);
    if (replies == m_replies.end())
        return;
    const size_t before = replies->second.Found();
    replies->second.Feed(bytes);
    // Bytes are fed even when no expect is under way, but a line is due only when this chunk
    // completes the current one. With one expect begun, going from 0 to 1 found reports it; 1 to 2
    // does not.
    if (!m_expecting || before >= m_expectsBegun || replies->second.Found() < m_expectsBegun)
        return;
    emit StepReported(device->Name() + QStringLiteral(": got ") +
                      ScriptRunner::Shown(m_steps[m_next - 1].message));
    if (!Waiting().empty())
        return;
    m_expecting = false;
    m_timer.stop();
    RunSteps();
}

void SiteScriptRunner::OnTimer() {
    if (!m_running)
        return;
    if (m_waiting) {
        m_waiting = false;
        RunSteps();
        return;
    }
    if (!m_expecting)
        return;
    m_expecting = false;
    const ScriptStep& step = m_steps[m_next - 1];
    // Waiting returns its own list, so adding to m_out inside the loop is harmless to the
    // iteration.
    for (SiteDevice* device : Waiting()) {
        m_out.insert(device);
        emit TimedOut(device, QStringLiteral("%1: timed out waiting for %2 (%3 ms)")
                                  .arg(device->Name(), ScriptRunner::Shown(step.message))
                                  .arg(step.ms));
    }
    // The run goes on even if every target is now out; later sends to them are then skipped.
    RunSteps();
}

void SiteScriptRunner::Finish() {
    m_timer.stop();
    m_running = false;
    m_waiting = false;
    m_expecting = false;
    m_awaitingLine = false;
    m_reports.clear();
    // Emitted last, with the state already reset, so a slot may start a new run. m_out is kept for
    // LeftOut to be read afterwards.
    emit Finished();
}
