#pragma once

#include "session/ExpectedReplies.h"
#include "session/Script.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class TerminalSession;

/// Runs script steps against the session, one after the other, from the event loop: a wait or an
/// expect arms a timer and returns, so the window (or the unattended run) keeps answering meanwhile.
/// A step begins only once what the steps before it sent is on the line, so a pause or a time limit
/// never counts from bytes still queued, and "sent ..." is said only of bytes that went out.
/// A failure the session reports while a step runs (a message not sent, a port that did not open)
/// ends the script; an expect that times out ends it with a failure line of its own.
class ScriptRunner : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,     ///< every step succeeded
        NotSent,  ///< a connection could not be used or a message was not sent
        TimedOut, ///< an expected reply did not come in time
        Stopped,  ///< Stop() ended it
    };
    Q_ENUM(Outcome)

    explicit ScriptRunner(TerminalSession& session, QObject* parent = nullptr);

    /// Starts the steps; a script already running is stopped first. Steps that need no waiting run
    /// before this returns, up to the first wait or expect.
    void Start(std::vector<ScriptStep> steps);
    /// Ends the script at once: no further step runs.
    void Stop();
    bool IsRunning() const { return m_running; }
    /// Steps not done yet, the wait or expect in progress included.
    size_t StepsLeft() const { return m_running ? m_steps.size() - m_next + (m_waiting || m_expecting) : 0; }

    /// How a message looks on stderr and in step lines: as the log shows it, secrets masked,
    /// unprintable bytes as <XX>.
    static QString Shown(const QByteArray& message, SecretRange secret = {});

signals:
    /// A step line: "sent ...", "got ...", "waited ... ms", "product ...", and so on.
    void StepReported(const QString& line);
    void Finished(ScriptRunner::Outcome outcome);

private:
    void RunSteps();
    void RunImmediate(const ScriptStep& step);
    void BeginExpect(const ScriptStep& step);
    /// The texts of the expect steps from index from up to the next send.
    std::vector<QByteArray> ExpectsFrom(size_t from) const;
    void OnReceived(const QByteArray& bytes);
    void OnLineAdvanced();
    void OnTimer();
    void Finish(Outcome outcome);

    TerminalSession& m_session;
    std::vector<ScriptStep> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    bool m_waiting = false;          ///< a wait step's timer runs
    bool m_expecting = false;        ///< an expect step's timer runs
    bool m_awaitingLine = false;     ///< the bytes up to m_lineMark are not all on the line yet
    bool m_failed = false;           ///< the session reported a failure during the current step
    quint64 m_lineMark = 0;          ///< where the sends of the steps so far end (TerminalSession::SentMark)
    std::optional<QString> m_report; ///< the line of the step just run, said once its bytes went out
    ExpectedReplies m_replies;       ///< the expects after the last send, matched as bytes arrive
    size_t m_expectsBegun = 0;       ///< of those, how many the steps have reached
    QTimer m_timer;
};
