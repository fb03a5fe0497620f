/*
 * Runs a script's steps against the open site and writes its progress into the site's All devices
 * log. Run checks the whole script with Refusal first, then hands the steps to a SiteScriptRunner
 * made for that run, whose signals come back through Say and OnFinished. The object keeps a
 * reference to the site and must be destroyed before it.
 */
#include "window/SiteWindowScript.h"

#include "session/Prompter.h"
#include "site/Site.h"
#include "site/SiteScriptRunner.h"

#include <QStringList>

namespace {

// Writes a step the way refusals quote it: the keyword and its text, or for a wait its number, so
// ms 500 gives "wait 500".
QString StepText(const ScriptStep& step) {
    switch (step.kind) {
    case ScriptStep::Kind::Product: return QStringLiteral("product ") + step.text;
    case ScriptStep::Kind::Serial: return QStringLiteral("serial ") + step.text;
    case ScriptStep::Kind::Ethernet: return QStringLiteral("ethernet ") + step.text;
    case ScriptStep::Kind::Device: return QStringLiteral("device ") + step.text;
    case ScriptStep::Kind::Send: return QStringLiteral("send ") + step.text;
    case ScriptStep::Kind::Expect: return QStringLiteral("expect ") + step.text;
    case ScriptStep::Kind::Wait: return QStringLiteral("wait %1").arg(step.ms);
    }
    return {};
}

/// Whether a send or expect comes before the first device step (it goes to the devices chosen at the start).
bool UsesStartTargets(const std::vector<ScriptStep>& steps) {
    // The first step that is not a wait or a connection step decides: wait, send, device gives
    // true; wait, device, send gives false; waits alone give false.
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::Kind::Device)
            return false;
        if (step.kind == ScriptStep::Kind::Send || step.kind == ScriptStep::Kind::Expect)
            return true;
    }
    return false;
}

} // namespace

SiteWindowScript::SiteWindowScript(Site& site, Prompter& prompter, QObject* parent)
    : QObject(parent), m_site(site), m_prompter(prompter) {}

SiteWindowScript::~SiteWindowScript() = default;

// Returns the first reason the script cannot run, or an empty string. Checking every step up front
// means a mistake in the last one is found before the first is sent. Once a device step has set
// targeted it stays set: with no start targets, "send" then "device A" is refused, while the
// reverse order passes if the site has A.
QString SiteWindowScript::Refusal(const std::vector<ScriptStep>& steps, const Site& site, bool startTargets) {
    bool targeted = startTargets;
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
        case ScriptStep::Kind::Product:
        case ScriptStep::Kind::Serial:
        case ScriptStep::Kind::Ethernet:
            return QStringLiteral("%1: with a site open, a script names a device with \"device NAME\"")
                .arg(StepText(step));
        case ScriptStep::Kind::Device:
            // The word for every device is not a name, so it is not looked up and passes even in a
            // site without devices.
            if (step.text != QLatin1String(Script::kEveryDevice) && !site.FindDevice(step.text))
                return QStringLiteral("%1: the site has no device called \"%2\"")
                    .arg(StepText(step), step.text);
            targeted = true;
            break;
        case ScriptStep::Kind::Send:
        case ScriptStep::Kind::Expect:
            if (!targeted)
                return QStringLiteral("%1: no device to send to or hear from; select devices in the Devices "
                                      "list, or put a \"device\" step before it")
                    .arg(StepText(step));
            break;
        case ScriptStep::Kind::Wait: break;
        }
    }
    return {};
}

bool SiteWindowScript::Run(const QString& path, std::vector<ScriptStep> steps,
                           std::vector<SiteDevice*> startTargets) {
    // An earlier run ends first, even if the new script is then refused.
    Stop();
    if (const QString refusal = Refusal(steps, m_site, !startTargets.empty()); !refusal.isEmpty()) {
        const QString text = QStringLiteral("Script not run: %1: %2").arg(path, refusal);
        m_site.AppendSiteLine(text.toUtf8() + "\r\n");
        m_prompter.Inform(text, QStringLiteral("Run Script"), Prompter::Icon::Error);
        return false;
    }
    QStringList names;
    // The devices are named only if a step will use them; a script that begins with a device step
    // is announced by its path alone.
    if (UsesStartTargets(steps))
        for (const SiteDevice* device : startTargets)
            names << device->Name();
    Say(names.isEmpty() ? path : QStringLiteral("%1, to %2").arg(path, names.join(QStringLiteral(", "))));
    // A runner of its own for each run: the devices an earlier run left out are not left out of this one.
    m_runner = std::make_unique<SiteScriptRunner>(m_site);
    // Cleared after the Stop above, which may have set it for the earlier run.
    m_stopped = false;
    // Connected before Start, so that nothing reported during Start itself is missed.
    connect(m_runner.get(), &SiteScriptRunner::StepReported, this, &SiteWindowScript::Say);
    connect(m_runner.get(), &SiteScriptRunner::TimedOut, this,
            [this](SiteDevice*, const QString& line) { Say(line); });
    connect(m_runner.get(), &SiteScriptRunner::Finished, this, &SiteWindowScript::OnFinished);
    m_runner->Start(std::move(steps), std::move(startTargets));
    return true;
}

void SiteWindowScript::Stop() {
    if (IsRunning()) {
        // Set before the runner is told, because OnFinished reads it and may be called from inside
        // that Stop.
        m_stopped = true;
        m_runner->Stop();
    }
}

bool SiteWindowScript::IsRunning() const {
    return m_runner && m_runner->IsRunning();
}

void SiteWindowScript::Say(const QString& line) {
    m_site.AppendSiteLine("Script: " + line.toUtf8() + "\r\n");
}

void SiteWindowScript::OnFinished() {
    QStringList out;
    // Goes through the site's devices and only compares pointers with LeftOut, so the names come
    // in site order and a device no longer in the site is never read.
    for (int i = 0; i < m_site.DeviceCount(); ++i)
        if (m_runner->LeftOut().contains(&m_site.Device(i)))
            out << m_site.Device(i).Name();
    // A stopped run says just that, even if devices had been left out.
    if (m_stopped)
        Say(QStringLiteral("stopped"));
    else if (!out.isEmpty())
        Say(QStringLiteral("done, without %1 after a failure").arg(out.join(QStringLiteral(", "))));
    else
        Say(QStringLiteral("done"));
    // Sent after the closing line, so listeners find the log complete.
    emit Finished();
}
