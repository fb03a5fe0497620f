#include "DriverLauncher.h"
#include "ShippedRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace {

// Runs as root, with one password prompt for all of it: puts the rule in place, then makes udev
// read it and apply it to the USB devices already plugged in. The rule's source and target paths
// arrive as the positional parameters $1 and $2, the full paths of install and udevadm as $3 and $4;
// no path is ever part of the script text. Each step fails with its own exit code, none of them 126
// or 127, so a failure of the script is never taken for pkexec's own "could not authorise".
constexpr auto kInstallScript = "\"$3\" -m 0644 -- \"$1\" \"$2\" || exit 3; "
                                "\"$4\" control --reload-rules || exit 4; "
                                "\"$4\" trigger --subsystem-match=usb || exit 5";
constexpr int kCopyFailed = 3;
constexpr int kReloadFailed = 4;
constexpr int kTriggerFailed = 5;

// pkexec's own exit codes when it did not run the command: the user dismissed the authentication
// dialog; or it could not authorise (not allowed, no authentication agent, e.g. over SSH).
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

// What an ending signal (SIGTERM, SIGINT, SIGHUP, most likely during the password prompt) must not
// leave behind: the private copy of the rule and its folder, and the elevation tool still waiting.
// Plain buffers, set before the handler can run, because a signal handler may only make plain calls.
char g_privateCopy[PATH_MAX] = {};
char g_privateFolder[PATH_MAX] = {};
volatile sig_atomic_t g_elevationTool = 0;
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnEndingSignal(int signal) {
    if (g_elevationTool > 0) {
        ::kill(pid_t(g_elevationTool), signal);
    }
    if (g_privateCopy[0] != '\0') {
        ::unlink(g_privateCopy);
    }
    if (g_privateFolder[0] != '\0') {
        ::rmdir(g_privateFolder);
    }
    // Then ended by the signal, as the sender expects.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// While it lives, an ending signal removes the private folder (and ends the elevation tool) first.
class PrivateFolderGuard {
public:
    PrivateFolderGuard(const QString& folder, const QString& copy) {
        const QByteArray folderName = QFile::encodeName(folder);
        const QByteArray copyName = QFile::encodeName(copy);
        if (folderName.size() >= PATH_MAX || copyName.size() >= PATH_MAX) {
            return;
        }
        std::memcpy(g_privateFolder, folderName.constData(), size_t(folderName.size()) + 1);
        std::memcpy(g_privateCopy, copyName.constData(), size_t(copyName.size()) + 1);
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        for (int signal : kEndingSignals) {
            ::sigaction(signal, &action, nullptr);
        }
    }
    ~PrivateFolderGuard() {
        for (int signal : kEndingSignals) {
            ::signal(signal, SIG_DFL);
        }
        g_elevationTool = 0;
        g_privateCopy[0] = '\0';
        g_privateFolder[0] = '\0';
    }
    PrivateFolderGuard(const PrivateFolderGuard&) = delete;
    PrivateFolderGuard& operator=(const PrivateFolderGuard&) = delete;
};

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
    switch (exitCode) {
    case kCopyFailed:
        return QStringLiteral("Installing it as root failed: install could not put the rule in place.");
    case kReloadFailed:
        return QStringLiteral("Installing it as root failed: udevadm could not reload the rules.");
    case kTriggerFailed:
        return QStringLiteral("Installing it as root failed: udevadm could not apply the rules to the "
                              "USB devices.");
    default:
        return QStringLiteral("Installing it as root failed: %1 ended with exit code %2.")
            .arg(QFileInfo(tool).fileName())
            .arg(exitCode);
    }
}

} // namespace

CDriverLauncher::Folders CDriverLauncher::SystemFolders() {
    return {QStringLiteral("/etc/udev/rules.d"),
            {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
             QStringLiteral("/sbin")}};
}

CDriverLauncher::CDriverLauncher(QString programFolder, Folders folders)
    : toolFolders(std::move(folders.tools)),
      driversFolder(QDir(programFolder).filePath(QStringLiteral("Drivers"))),
      ruleSource(QDir(driversFolder).filePath(QStringLiteral(DRIVERLAUNCH_RULE_FILE))),
      ruleTarget(QDir(folders.rules).filePath(QStringLiteral(DRIVERLAUNCH_RULE_FILE))) {}

QString CDriverLauncher::FindTool(const char* name) const {
    // Only absolute folders: an empty or relative entry would mean the current folder.
    QStringList absolute;
    for (const QString& folder : toolFolders) {
        if (QDir::isAbsolutePath(folder)) {
            absolute.append(folder);
        }
    }
    return absolute.isEmpty() ? QString()
                              : QStandardPaths::findExecutable(QString::fromLatin1(name), absolute);
}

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
    QFile rule(ruleSource);
    if (!QFileInfo(ruleSource).isFile() || !rule.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("The USB access rule %1 is missing.").arg(ruleSource);
        return false;
    }
    // Whoever can write the Drivers folder must not be able to have any rule installed as root.
    const QByteArray ruleText = rule.read(kShippedRule.size() + 1);
    if (ruleText != kShippedRule) {
        reason = QStringLiteral("The USB access rule %1 is not the one this program was built with; "
                                "it was not installed.")
                     .arg(ruleSource);
        return false;
    }
    // Checked here so that a missing tool is named, rather than surfacing as a failed root command.
    Tools tools{FindTool("install"), FindTool("udevadm")};
    for (const auto& [name, path] :
         {std::pair{"install", tools.install}, std::pair{"udevadm", tools.udevadm}}) {
        if (path.isEmpty()) {
            reason = QStringLiteral("%1 was not found.").arg(QLatin1String(name));
            return false;
        }
    }
    // The root command installs a private copy of the bytes just checked, so the file in the Drivers
    // folder cannot be swapped between the check and the install. The copy sits in a folder only this
    // user may enter (mode 0700), made in /tmp itself rather than wherever TMPDIR points.
    const QTemporaryDir privateFolder(QStringLiteral("/tmp/vesk-usb-rule-XXXXXX"));
    QFile copy(privateFolder.filePath(QStringLiteral(DRIVERLAUNCH_RULE_FILE)));
    const PrivateFolderGuard guard(privateFolder.path(), copy.fileName());
    if (!privateFolder.isValid() || !copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        copy.write(kShippedRule) != kShippedRule.size() || !copy.flush()) {
        reason = QStringLiteral("A private copy of the rule could not be written in /tmp.");
        return false;
    }
    copy.close();
    return RunElevatedInstall(copy.fileName(), tools, reason);
}

bool CDriverLauncher::RunElevatedInstall(const QString& copy, const Tools& tools, QString& reason) const {
    const QString pkexec = FindTool("pkexec");
    const QString sudo = FindTool("sudo");
    if (pkexec.isEmpty() && sudo.isEmpty()) {
        reason = QStringLiteral("Neither pkexec nor sudo was found to install it as root.");
        return false;
    }

    Print(stdout, QStringLiteral("Installing the USB access rule %1; you may be asked for your password.\n")
                      .arg(ruleTarget));
    if (!pkexec.isEmpty()) {
        const ToolRun run = RunElevated(pkexec, copy, tools);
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

    const ToolRun run = RunElevated(sudo, copy, tools);
    if (run.started && !run.crashed && run.exitCode == 0) {
        return true;
    }
    reason = !run.started  ? QStringLiteral("sudo could not be started.")
             : run.crashed ? QStringLiteral("sudo stopped unexpectedly.")
                           : DescribeExit(sudo, run.exitCode);
    return false;
}

CDriverLauncher::ToolRun CDriverLauncher::RunElevated(const QString& tool, const QString& copy,
                                                      const Tools& tools) const {
    QProcess process;
    process.setProgram(tool);
    process.setArguments({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                          QString::fromLatin1(kInstallScript), QStringLiteral("sh"), copy, ruleTarget,
                          tools.install, tools.udevadm});
    // The tool may ask for the password on this terminal and prints its own errors there.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    ToolRun run;
    if (!process.waitForStarted(-1)) {
        return run;
    }
    run.started = true;
    g_elevationTool = sig_atomic_t(process.processId());
    process.waitForFinished(-1); // the user may take their time over the password
    g_elevationTool = 0;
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
