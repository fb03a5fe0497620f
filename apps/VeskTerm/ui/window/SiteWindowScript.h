#pragma once

#include "session/Script.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class Prompter;
class Site;
class SiteDevice;
class SiteScriptRunner;

/// File › Run Script… while a site is open: the steps run against the site's devices. A "device NAME"
/// or "device *" step chooses the targets as on the command line; the steps before the first one go to
/// the devices chosen when the script starts (the window's selection). Every step is a line
/// "Script: …" of the All devices log; a script the site cannot run is refused whole, before anything
/// is sent. Lives no longer than the site.
class SiteWindowScript : public QObject {
    Q_OBJECT
public:
    SiteWindowScript(Site& site, Prompter& prompter, QObject* parent = nullptr);
    ~SiteWindowScript() override;

    /// Runs the steps read from path (the one running, if any, is stopped first); false, with the reason
    /// in the All devices log and a box, when the site cannot run them.
    bool Run(const QString& path, std::vector<ScriptStep> steps, std::vector<SiteDevice*> startTargets);
    void Stop();
    bool IsRunning() const;

    /// Why the site cannot run the steps, or empty: a product, serial or ethernet step (with a site,
    /// devices are named), a device the site does not have, or a send or expect with nowhere to go.
    static QString Refusal(const std::vector<ScriptStep>& steps, const Site& site, bool startTargets);

signals:
    void Finished();

private:
    void Say(const QString& line);
    void OnFinished();

    Site& m_site;
    Prompter& m_prompter;
    std::unique_ptr<SiteScriptRunner> m_runner;
    bool m_stopped = false;
};
