#pragma once

#include <QString>
#include <QStringList>

/// Installs the products' udev rule from the "Drivers" folder beside the program into the system's
/// rule folder as root (pkexec, else sudo), and makes udev apply it. When that cannot be done it
/// tells the user how to do it by hand and opens the "Drivers" folder on the desktop.
///
/// The system's rule folder is /etc/udev/rules.d; the environment variable DRIVERLAUNCH_RULES_DIR
/// replaces it, for tests only. Every outside tool (pkexec, sudo, install, udevadm, xdg-open) is found
/// on PATH.
class CDriverLauncher {
public:
    /// `programFolder` is the folder that holds the running program and its "Drivers" folder.
    explicit CDriverLauncher(QString programFolder);

    /// Runs every step and returns the program's exit code: always 0, failures are told to the user.
    int Run();

private:
    struct ToolRun {
        bool started = false;
        bool crashed = false;
        int exitCode = 0;
    };

    bool Install(QString& reason) const;
    ToolRun RunElevated(const QString& tool) const;
    QStringList ElevatedCommand() const;
    QString FailureMessage(const QString& reason) const;
    void OpenDriversFolder() const;

    QString driversFolder;
    QString ruleSource;
    QString ruleTarget;
};
