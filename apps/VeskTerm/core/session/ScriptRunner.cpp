#include "session/ScriptRunner.h"

#include "session/CommandLine.h"
#include "session/LogRenderer.h"
#include "session/TerminalSession.h"
#include "wire/Frame.h"

namespace {

// Replies are searched for the expected text; a flood without an expect must not grow without end.
// The tail kept is far longer than the longest text an expect can name.
constexpr qsizetype kMaxKeptBytes = 1 << 20;

} // namespace

ScriptRunner::ScriptRunner(TerminalSession& session, QObject* parent) : QObject(parent), m_session(session) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScriptRunner::OnTimer);
    // Queued: a reply read inside a send (USB) or a burst still being logged is looked at once the
    // session has finished with it, so the next step never runs inside the session's own code.
    connect(&session, &TerminalSession::Received, this, &ScriptRunner::OnReceived, Qt::QueuedConnection);
    connect(&session, &TerminalSession::Failed, this,
            [this](TerminalSession::Failure kind, const QString&, bool) {
                if (!m_running || kind != TerminalSession::Failure::NotSent)
                    return;
                m_failed = true;
                // A send queued on the serial port may fail while a later wait or expect runs.
                if (m_waiting || m_expecting)
                    Finish(Outcome::NotSent);
            });
}

QString ScriptRunner::Shown(const QByteArray& message, SecretRange secret) {
    PageCommand command(message);
    command.appendCr = false;
    command.secret = secret;
    return LogRenderer::RenderData(Wire::Frame(command, {}).shown, LogMixed);
}

void ScriptRunner::Start(std::vector<ScriptStep> steps) {
    if (m_running)
        Finish(Outcome::Stopped);
    m_steps = std::move(steps);
    m_next = 0;
    m_running = true;
    m_failed = false;
    m_waiting = false;
    m_expecting = false;
    m_received.clear();
    // A rate the product does not list would run the line at another one: the script is refused
    // before any of it is sent.
    if (const std::optional<ScriptError> refused =
            Script::UnlistedRate(m_steps, m_session.SelectedProduct(), m_session.Products())) {
        m_session.ReportFailure(TerminalSession::Failure::CommandLine,
                                (refused->Text() + QStringLiteral("; nothing was sent.\r\n")).toUtf8());
        Finish(Outcome::NotSent);
        return;
    }
    RunSteps();
}

void ScriptRunner::Stop() {
    if (m_running)
        Finish(Outcome::Stopped);
}

void ScriptRunner::RunSteps() {
    while (m_running && !m_waiting && !m_expecting) {
        if (m_failed) {
            Finish(Outcome::NotSent);
            return;
        }
        if (m_next >= m_steps.size()) {
            Finish(Outcome::Done);
            return;
        }
        const ScriptStep& step = m_steps[m_next++];
        switch (step.kind) {
        case ScriptStep::Kind::Wait:
            emit StepReported(QStringLiteral("wait %1 ms").arg(step.ms));
            m_waiting = true;
            m_timer.start(step.ms);
            break;
        case ScriptStep::Kind::Expect: BeginExpect(step); break;
        default: RunImmediate(step); break;
        }
    }
}

void ScriptRunner::RunImmediate(const ScriptStep& step) {
    switch (step.kind) {
    case ScriptStep::Kind::Send:
        // What arrived before this send answers something else.
        m_received.clear();
        emit StepReported(QStringLiteral("sent ") + Shown(step.message, step.secret));
        m_session.SendCommand(step.message, false, step.secret);
        break;
    case ScriptStep::Kind::Product:
        emit StepReported(QStringLiteral("product ") + step.text);
        m_session.SelectProductByName(step.text);
        break;
    case ScriptStep::Kind::Serial:
        emit StepReported(QStringLiteral("serial ") + step.text +
                          (step.rate.isEmpty() ? QString() : QStringLiteral(" ") + step.rate));
        if (!step.rate.isEmpty())
            m_session.Settings().baudRate = step.rate;
        UseSerialPortSwitch(m_session, step.text);
        break;
    case ScriptStep::Kind::Ethernet:
        emit StepReported(QStringLiteral("ethernet ") + step.text);
        UseEthernetAddressSwitch(m_session, step.text);
        break;
    case ScriptStep::Kind::Wait:
    case ScriptStep::Kind::Expect: break;
    }
}

void ScriptRunner::BeginExpect(const ScriptStep& step) {
    m_expecting = true;
    if (CheckExpectation())
        return;
    m_timer.start(step.ms);
}

bool ScriptRunner::CheckExpectation() {
    const ScriptStep& step = m_steps[m_next - 1];
    const qsizetype at = m_received.indexOf(step.message);
    if (at < 0)
        return false;
    // Matched text is used up, so two expects of the same text wait for two replies.
    m_received.remove(0, at + step.message.size());
    m_expecting = false;
    m_timer.stop();
    emit StepReported(QStringLiteral("got ") + Shown(step.message));
    return true;
}

void ScriptRunner::OnReceived(const QByteArray& bytes) {
    if (!m_running)
        return;
    m_received += bytes;
    if (m_received.size() > kMaxKeptBytes)
        m_received.remove(0, m_received.size() - kMaxKeptBytes);
    if (m_expecting && CheckExpectation())
        RunSteps();
}

void ScriptRunner::OnTimer() {
    if (!m_running)
        return;
    if (m_waiting) {
        m_waiting = false;
        RunSteps();
        return;
    }
    if (m_expecting) {
        const ScriptStep& step = m_steps[m_next - 1];
        m_expecting = false;
        m_session.ReportFailure(TerminalSession::Failure::TimedOut,
                                QStringLiteral("timed out waiting for %1 (%2 ms)\r\n")
                                    .arg(Shown(step.message))
                                    .arg(step.ms)
                                    .toUtf8());
        Finish(Outcome::TimedOut);
    }
}

void ScriptRunner::Finish(Outcome outcome) {
    m_timer.stop();
    m_running = false;
    m_waiting = false;
    m_expecting = false;
    emit Finished(outcome);
}
