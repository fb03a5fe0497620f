#pragma once

#include "session/ExpectedReplies.h"
#include "session/Script.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <set>
#include <vector>

class Site;
class SiteDevice;

/// Runs script steps against a site's devices from the event loop, as the one-device runner does for
/// a session: a device step chooses the target (one device or every one), a send goes to each target,
/// and an expect waits for each target's own reply. A device that fails (a message not sent, a reply
/// not in time) is left out of the later steps; the others go on.
class SiteScriptRunner : public QObject {
    Q_OBJECT
public:
    explicit SiteScriptRunner(Site& site, QObject* parent = nullptr);

    /// Starts the steps (names already checked against the site); steps needing no wait run at once.
    /// targets: where the steps before the first device step go (none on the command line, where a
    /// device is always named first; the window's selection for File › Run Script…).
    void Start(std::vector<ScriptStep> steps, std::vector<SiteDevice*> targets = {});
    /// Ends the run: no further step runs.
    void Stop();
    bool IsRunning() const { return m_running; }
    /// Steps not done yet, the wait or expect in progress included.
    size_t StepsLeft() const;
    /// Leaves a device out of the steps to come (one already found unreachable).
    void LeaveOut(SiteDevice* device) { m_out.insert(device); }
    /// The devices left out after a failure.
    const std::set<SiteDevice*>& LeftOut() const { return m_out; }

signals:
    /// A step line: "Lobby video: sent ?V<0D>", "Lobby video: got VeskSim", "device *", "wait 100 ms".
    void StepReported(const QString& line);
    /// A target's expected reply did not come in time: "Foyer sign: timed out waiting for R (2000 ms)".
    void TimedOut(SiteDevice* device, const QString& line);
    void Finished();

private:
    void RunSteps();
    void Send(const ScriptStep& step);
    void BeginExpect(const ScriptStep& step);
    /// The targets still waiting for the expect under way.
    std::vector<SiteDevice*> Waiting() const;
    void OnReceived(SiteDevice* device, const QByteArray& bytes);
    void OnTimer();
    void Finish();
    std::vector<QByteArray> ExpectsFrom(size_t from) const;

    Site& m_site;
    std::vector<ScriptStep> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    bool m_waiting = false;
    bool m_expecting = false;
    bool m_awaitingLine = false;
    std::vector<SiteDevice*> m_targets;
    std::set<SiteDevice*> m_out;
    std::map<SiteDevice*, ExpectedReplies> m_replies; ///< each target's, since the last send
    size_t m_expectsBegun = 0;
    QStringList m_reports; ///< lines of the step just run, said once its bytes are on the line
    QTimer m_timer;
};
