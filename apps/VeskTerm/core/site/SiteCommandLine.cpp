/*
 * Turns the tokens of a run on a site file into a plan, then checks that plan against the site
 * once it is loaded. PlanSiteRun needs only the tokens: the script switches go through
 * ParseScriptSwitches, and its own loop picks up the rest. CheckPlanAgainst needs the site's
 * devices, so it comes second and looks up the names the plan holds. Both collect problems as text
 * and neither sends anything.
 */
#include "site/SiteCommandLine.h"

#include "site/Site.h"

namespace {

bool NamesConnectionOrProduct(const QString& token) {
    return token == "-Serial" || token == "-Ethernet" || token == "-Product";
}

// Switches whose meaning comes from ParseScriptSwitches; the loop in PlanSiteRun recognises them
// only to step over their arguments and to keep them out of unknownTokens.
bool IsScripted(const QString& token) {
    static const QStringList scripted = {"-Send",   "-Expect", "-Timeout", "-Wait",
                                         "-Script", "-Quiet",  "-Output"};
    return scripted.contains(token);
}

} // namespace

SiteRunPlan PlanSiteRun(const QStringList& tokens) {
    SiteRunPlan plan;
    plan.sitePath = SiteFileFromCommandLine(tokens);
    plan.script = ParseScriptSwitches(tokens);
    if (plan.script.error)
        plan.errors << plan.script.error->Text();
    // The device named last, which holds for every clock switch after it: "-Device A -SendPCTime
    // -SendPCDate -AllDevices -SendPCTime" gives time to A, date to A, then time to every device.
    QString target;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        // Counted from 1 and taken before i moves on to an argument, so a message gives the
        // position of the switch, not of its value.
        const QString where = QStringLiteral("argument %1").arg(i + 1);
        // The branches below read tokens[++i] unchecked and rely on this test, so a new switch
        // with an argument must also be known to SwitchTakesArgument.
        if (SwitchTakesArgument(token) && i + 1 >= tokens.size()) {
            if (!IsScripted(token)) // the scripted ones are reported with their steps
                plan.errors << QStringLiteral("%1: %2 needs an argument").arg(where, token);
            break;
        }
        if (token == "-Site") {
            ++i;
        } else if (token == "-Device") {
            target = tokens[++i];
        } else if (token == "-AllDevices") {
            target = QString::fromLatin1(Script::kEveryDevice);
        } else if (token == "-SendPCTime" || token == "-SendPCDate") {
            // Queued even without a target; CheckPlanAgainst skips empty targets, so the mistake
            // is reported once.
            plan.clockSends.push_back({token == "-SendPCTime" ? SiteRunPlan::ClockSend::What::Time
                                                              : SiteRunPlan::ClockSend::What::Date,
                                       target});
            if (target.isEmpty())
                plan.errors << QStringLiteral("%1: %2: no device to send to; name one with -Device NAME or "
                                              "-AllDevices before it")
                                   .arg(where, token);
        } else if (token == "-Watch") {
            // ParseMs serves here only to read a whole number; the value is taken as seconds. Both
            // limits are themselves allowed, and a refused value leaves plan.watchSeconds
            // untouched.
            const std::optional<int> seconds = Script::ParseMs(tokens[++i]);
            if (!seconds || *seconds < SiteOptions::kMinWatchSeconds ||
                *seconds > SiteOptions::kMaxWatchSeconds)
                plan.errors << QStringLiteral("%1: -Watch %2: not a period in seconds (%3 to %4)")
                                   .arg(where, tokens[i])
                                   .arg(SiteOptions::kMinWatchSeconds)
                                   .arg(SiteOptions::kMaxWatchSeconds);
            else
                plan.watchSeconds = *seconds;
        } else if (token == "-Exit") {
            plan.exit = true;
        } else if (NamesConnectionOrProduct(token)) {
            plan.errors << QStringLiteral(
                               "%1: %2: with -Site, a device is named with -Device NAME (its product "
                               "and connection are in the site file)")
                               .arg(where, token);
            // Steps over the argument so that it isn't read as a switch or counted as unknown.
            ++i;
        } else if (IsScripted(token)) {
            if (SwitchTakesArgument(token))
                ++i;
        } else {
            ++plan.unknownTokens;
        }
    }
    // Only the first such step is reported.
    for (const ScriptStep& step : plan.script.steps) {
        if (step.kind != ScriptStep::Kind::Product && step.kind != ScriptStep::Kind::Serial &&
            step.kind != ScriptStep::Kind::Ethernet)
            continue;
        plan.errors << QStringLiteral("%1: with -Site, a script names a device with \"device NAME\"")
                           .arg(step.kind == ScriptStep::Kind::Product
                                    ? QStringLiteral("product ") + step.text
                                : step.kind == ScriptStep::Kind::Serial
                                    ? QStringLiteral("serial ") + step.text
                                    : QStringLiteral("ethernet ") + step.text);
        break;
    }
    return plan;
}

QStringList CheckPlanAgainst(const SiteRunPlan& plan, const Site& site) {
    QStringList errors;
    const auto known = [&](const QString& name) {
        return name == QLatin1String(Script::kEveryDevice) || site.FindDevice(name) != nullptr;
    };
    // Both values go into one arg call, so a "%2" inside a device name stays as typed. The
    // finished text also serves to spot duplicates: a name used by three sends gives one error.
    const auto unknown = [&](const QString& name) {
        return QStringLiteral(
                   "no device is called \"%1\" in %2 (VeskTerm -Site %2 --list-devices lists them)")
            .arg(name, plan.sitePath);
    };
    for (const SiteRunPlan::ClockSend& send : plan.clockSends)
        if (!send.target.isEmpty() && !known(send.target) && !errors.contains(unknown(send.target)))
            errors << unknown(send.target);
    // Only a device step in the script sets this, not a clock send's target. An unknown name sets
    // it too, so the sends after it add no second error.
    bool targeted = false;
    for (const ScriptStep& step : plan.script.steps) {
        if (step.kind == ScriptStep::Kind::Device) {
            targeted = true;
            if (!known(step.text) && !errors.contains(unknown(step.text)))
                errors << unknown(step.text);
        } else if ((step.kind == ScriptStep::Kind::Send || step.kind == ScriptStep::Kind::Expect) &&
                   !targeted) {
            errors << QStringLiteral("%1 %2: no device to send to or hear from; name one with -Device NAME, "
                                     "-AllDevices or a \"device\" step before it")
                          .arg(step.kind == ScriptStep::Kind::Send ? QStringLiteral("send")
                                                                   : QStringLiteral("expect"),
                               step.text);
            // One report is enough, as later sends would repeat it; device steps after this point
            // are not looked up.
            break;
        }
    }
    return errors;
}
