#include "session/ScriptRunner.h"

#include "session/CommandLine.h"
#include "session/LogRenderer.h"
#include "session/TerminalSession.h"
#include "wire/Frame.h"

#include <utility>

ScriptRunner::ScriptRunner(TerminalSession& session, QObject* parent) : QObject(parent), m_session(session) {
    m_timer.setSingleShot(true);
    // Pauses and time limits are the user's own numbers: a coarse timer may fire up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScriptRunner::OnTimer);
    // Queued: a reply read inside a send (USB) or a burst still being logged is looked at once the
    // session has finished with it, so the next step never runs inside the session's own code.
    connect(&session, &TerminalSession::Received, this, &ScriptRunner::OnReceived, Qt::QueuedConnection);
    connect(&session, &TerminalSession::LineAdvanced, this, &ScriptRunner::OnLineAdvanced,
            Qt::QueuedConnection);
    connect(&session, &TerminalSession::Failed, this,
            [this](TerminalSession::Failure kind, const QString&, bool) {
                if (!m_running || kind != TerminalSession::Failure::NotSent)
                    return;
                m_failed = true;
                // A send queued on the serial port may fail while a later wait or expect runs.
                if (m_waiting || m_expecting || m_awaitingLine)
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
    m_awaitingLine = false;
    m_report.reset();
    // What was sent before the script (-SendPCTime) is on the line before its first step, too.
    m_lineMark = m_session.SentMark();
    m_replies.Reset(ExpectsFrom(0));
    m_expectsBegun = 0;
    // A rate the product does not list would run the line at another one: the script is refused
    // before any of it is sent.
    if (const std::optional<ScriptError> refused =
            Script::UnlistedRate(m_steps, m_session.SelectedProduct(), m_session)) {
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
    while (m_running && !m_waiting && !m_expecting && !m_awaitingLine) {
        if (m_failed) {
            Finish(Outcome::NotSent);
            return;
        }
        if (!m_session.HasReachedTheLine(m_lineMark)) {
            m_awaitingLine = true; // OnLineAdvanced goes on
            return;
        }
        if (m_report) {
            emit StepReported(*std::exchange(m_report, std::nullopt));
            continue;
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
        m_replies.Reset(ExpectsFrom(m_next));
        m_expectsBegun = 0;
        m_session.SendCommand(step.message, false, step.secret);
        m_lineMark = m_session.SentMark();
        m_report = QStringLiteral("sent ") + Shown(step.message, step.secret);
        break;
    case ScriptStep::Kind::Product:
        m_session.SelectProductByName(step.text);
        m_report = QStringLiteral("product ") + step.text;
        break;
    case ScriptStep::Kind::Serial:
        if (!step.rate.isEmpty())
            m_session.Settings().baudRate = step.rate;
        UseSerialPortSwitch(m_session, step.text);
        m_report = QStringLiteral("serial ") + step.text +
                   (step.rate.isEmpty() ? QString() : QStringLiteral(" ") + step.rate);
        break;
    case ScriptStep::Kind::Ethernet:
        UseEthernetAddressSwitch(m_session, step.text);
        m_report = QStringLiteral("ethernet ") + step.text;
        break;
    case ScriptStep::Kind::Device:
        // Refused before the run starts (a device step needs a site); never reached.
    case ScriptStep::Kind::Wait:
    case ScriptStep::Kind::Expect: break;
    }
}

std::vector<QByteArray> ScriptRunner::ExpectsFrom(size_t from) const {
    std::vector<QByteArray> texts;
    for (size_t i = from; i < m_steps.size() && m_steps[i].kind != ScriptStep::Kind::Send; ++i)
        if (m_steps[i].kind == ScriptStep::Kind::Expect)
            texts.push_back(m_steps[i].message);
    return texts;
}

void ScriptRunner::BeginExpect(const ScriptStep& step) {
    // The reply may have come already, during a wait or with the reply to an earlier expect.
    if (m_replies.Found() > m_expectsBegun++) {
        emit StepReported(QStringLiteral("got ") + Shown(step.message));
        return;
    }
    // Its send is on the line by now: the limit counts from there.
    m_expecting = true;
    m_timer.start(step.ms);
}

void ScriptRunner::OnReceived(const QByteArray& bytes) {
    if (!m_running)
        return;
    m_replies.Feed(bytes);
    if (!m_expecting || m_replies.Found() < m_expectsBegun)
        return;
    m_expecting = false;
    m_timer.stop();
    emit StepReported(QStringLiteral("got ") + Shown(m_steps[m_next - 1].message));
    RunSteps();
}

void ScriptRunner::OnLineAdvanced() {
    if (!m_running || !m_awaitingLine || !m_session.HasReachedTheLine(m_lineMark))
        return;
    m_awaitingLine = false;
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
    m_awaitingLine = false;
    m_report.reset();
    emit Finished(outcome);
}
