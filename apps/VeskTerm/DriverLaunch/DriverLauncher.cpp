#include "DriverLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

namespace {

// The folder udev reads its rules from. DRIVERLAUNCH_RULES_DIR replaces it for tests only, so that a
// test run never writes to the system's udev configuration.
QString RulesFolder() {
    const QString overridden = qEnvironmentVariable("DRIVERLAUNCH_RULES_DIR");
    return overridden.isEmpty() ? QStringLiteral("/etc/udev/rules.d") : overridden;
}

// Runs as root, with one password prompt for all of it: puts the rule in place, then makes udev
// read it and apply it to the USB devices already plugged in. The rule's source and target paths
// arrive as the positional parameters $1 and $2; no path is ever part of the script text.
// install and udevadm are found on root's own PATH (pkexec and sudo both set a safe one).
constexpr auto kInstallScript = "set -e; "
                                "install -m 0644 -- \"$1\" \"$2\"; "
                                "udevadm control --reload-rules; "
                                "udevadm trigger --subsystem-match=usb";

// pkexec's own exit codes when it did not run the command: the user dismissed the authentication
// dialog; or it could not authorise (not allowed, no authentication agent, e.g. over SSH).
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

QString FindTool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A path written so that it can be pasted into a shell as one word.
QString ShellWord(const QString& path) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(path).hasMatch()) {
        return path;
    }
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString DescribeExit(const QString& tool, int exitCode) {
    return QStringLiteral("Installing it as root failed: %1 ended with exit code %2.")
        .arg(QFileInfo(tool).fileName())
        .arg(exitCode);
}

} // namespace

CDriverLauncher::CDriverLauncher(QString programFolder)
    : driversFolder(QDir(programFolder).filePath(QStringLiteral("Drivers"))),
      ruleSource(QDir(driversFolder).filePath(QStringLiteral(DRIVERLAUNCH_RULE_FILE))),
      ruleTarget(QDir(RulesFolder()).filePath(QStringLiteral(DRIVERLAUNCH_RULE_FILE))) {}

int CDriverLauncher::Run() {
    QString reason;
    if (Install(reason)) {
        Print(stdout, QStringLiteral("Installed the USB access rule %1.\n").arg(ruleTarget));
        return 0;
    }
    Print(stderr, FailureMessage(reason));
    OpenDriversFolder();
    return 0;
}

bool CDriverLauncher::Install(QString& reason) const {
    if (!QFileInfo(ruleSource).isFile()) {
        reason = QStringLiteral("The USB access rule %1 is missing.").arg(ruleSource);
        return false;
    }
    // Checked here so that a missing tool is named, rather than surfacing as a failed root command.
    for (const char* tool : {"install", "udevadm"}) {
        if (FindTool(tool).isEmpty()) {
            reason = QStringLiteral("%1 was not found.").arg(QLatin1String(tool));
            return false;
        }
    }
    const QString pkexec = FindTool("pkexec");
    const QString sudo = FindTool("sudo");
    if (pkexec.isEmpty() && sudo.isEmpty()) {
        reason = QStringLiteral("Neither pkexec nor sudo was found to install it as root.");
        return false;
    }

    Print(stdout, QStringLiteral("Installing the USB access rule %1; you may be asked for your password.\n")
                      .arg(ruleTarget));
    if (!pkexec.isEmpty()) {
        const ToolRun run = RunElevated(pkexec);
        if (run.started && !run.crashed && run.exitCode == 0) {
            return true;
        }
        if (run.crashed) {
            reason = QStringLiteral("pkexec stopped unexpectedly.");
            return false;
        }
        if (run.started && run.exitCode == kPkexecDismissed) {
            reason = QStringLiteral("The request for administrator rights was refused.");
            return false;
        }
        if (run.started && run.exitCode != kPkexecNotAuthorised) {
            // The command ran as root and failed: asking again through sudo would not help.
            reason = DescribeExit(pkexec, run.exitCode);
            return false;
        }
        // pkexec could not be started or could not authorise; sudo may still work.
        if (sudo.isEmpty()) {
            reason = run.started ? QStringLiteral("pkexec could not obtain administrator rights.")
                                 : QStringLiteral("pkexec could not be started.");
            return false;
        }
    }

    const ToolRun run = RunElevated(sudo);
    if (run.started && !run.crashed && run.exitCode == 0) {
        return true;
    }
    reason = !run.started  ? QStringLiteral("sudo could not be started.")
             : run.crashed ? QStringLiteral("sudo stopped unexpectedly.")
                           : DescribeExit(sudo, run.exitCode);
    return false;
}

QStringList CDriverLauncher::ElevatedCommand() const {
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromLatin1(kInstallScript),
            QStringLiteral("sh"),      ruleSource,           ruleTarget};
}

CDriverLauncher::ToolRun CDriverLauncher::RunElevated(const QString& tool) const {
    QProcess process;
    process.setProgram(tool);
    process.setArguments(ElevatedCommand());
    // The tool may ask for the password on this terminal and prints its own errors there.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    ToolRun run;
    if (!process.waitForStarted(-1)) {
        return run;
    }
    run.started = true;
    process.waitForFinished(-1); // the user may take their time over the password
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    return run;
}

QString CDriverLauncher::FailureMessage(const QString& reason) const {
    return QStringLiteral("USB Driver Install failure\n\n"
                          "Unable to install the USB drivers.\n%1\n\n"
                          "Run these commands to install the USB access rule from:\n\n"
                          "%2\n\n"
                          "    sudo install -m 0644 %3 %4\n"
                          "    sudo udevadm control --reload-rules\n"
                          "    sudo udevadm trigger --subsystem-match=usb\n\n"
                          "All other items in Vesk Terminal other than USB will function correctly.\n")
        .arg(reason, driversFolder, ShellWord(ruleSource), ShellWord(ruleTarget));
}

void CDriverLauncher::OpenDriversFolder() const {
    // Only a desktop session has somewhere to show the folder; on a bare console the path printed
    // above is all the user needs.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return;
    }
    if (!QFileInfo(driversFolder).isDir()) {
        return;
    }
    const QString xdgOpen = FindTool("xdg-open");
    if (xdgOpen.isEmpty()) {
        Print(stderr, QStringLiteral("xdg-open was not found to open the Drivers folder.\n"));
        return;
    }
    // Detached: the file manager lives on after this program ends, and its chatter does not belong
    // on this console.
    QProcess opener;
    opener.setProgram(xdgOpen);
    opener.setArguments({driversFolder});
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    if (!opener.startDetached()) {
        Print(stderr, QStringLiteral("xdg-open could not be started to open the Drivers folder.\n"));
    }
}
