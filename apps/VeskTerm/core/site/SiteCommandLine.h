#pragma once

#include "session/CommandLine.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Site;

/// What a command line with -Site asks of the site, read and checked before anything is sent.
/// -Device NAME and -AllDevices make the target of what follows them: the clock switches (-SendPCTime,
/// -SendPCDate) run in their order against the target of their place, then the scripted steps run,
/// their device steps (from the same switches and a script's "device" lines) choosing the target.
struct SiteRunPlan {
    /// One clock switch and the target it goes to: a device's name, Script::kEveryDevice, or empty for
    /// none (an error).
    struct ClockSend {
        enum class What { Time, Date };
        What what = What::Time;
        QString target;
    };

    QString sitePath;
    std::vector<ClockSend> clockSends;
    CommandLineScript script;
    std::optional<int> watchSeconds; ///< -Watch SECONDS: watch until a signal ends the run
    bool exit = false;               ///< -Exit
    /// Errors that keep anything from being sent (status 2), each "argument N: ..." or a step's.
    QStringList errors;
    /// Tokens the command line does not know: "Command Line Error" each (status 2); the rest still runs.
    int unknownTokens = 0;
};

/// Reads a site run's command line. A switch that names a connection or product (-Serial, -Ethernet,
/// -Product, and the script steps of the same names) is an error: with a site, devices are named.
SiteRunPlan PlanSiteRun(const QStringList& tokens);

/// The plan's errors that need the site: a device name the site does not have, a send or expect
/// with no device to go to.
QStringList CheckPlanAgainst(const SiteRunPlan& plan, const Site& site);
