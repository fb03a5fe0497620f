#pragma once

#include <QString>
#include <QStringList>

/// Installs the products' udev rule from the "Drivers" folder beside the program into the system's
/// rule folder as root (pkexec, else sudo), and makes udev apply it. When that cannot be done it
/// tells the user how to do it by hand and opens the "Drivers" folder on the desktop.
///
/// The rule is installed only when it is exactly the rule this program was built with, and then
/// from a private copy of those checked bytes. The program reads nothing of its environment to find
/// folders or tools: where they are is given by its main().
class CDriverLauncher {
public:
    /// Where the rule goes and where the outside tools (pkexec, sudo, install, udevadm, xdg-open) are.
    struct Folders {
        QString rules;
        QStringList tools; ///< searched in order
    };
    /// The system's: /etc/udev/rules.d, and tools only from /usr/bin, /bin, /usr/sbin and /sbin, never
    /// from PATH, whose entries a user (or a relative entry, the current folder) controls.
    static Folders SystemFolders();

    /// `programFolder` is the folder that holds the running program and its "Drivers" folder.
    CDriverLauncher(QString programFolder, Folders folders);

    /// Runs every step and returns the program's exit code: always 0, failures are told to the user.
    int Run();

private:
    struct ToolRun {
        bool started = false;
        bool crashed = false;
        int exitCode = 0;
    };

    struct Tools {
        QString install, udevadm;
    };

    bool Install(QString& reason) const;
    bool RunElevatedInstall(const QString& copy, const Tools& tools, QString& reason) const;
    ToolRun RunElevated(const QString& tool, const QString& copy, const Tools& tools) const;
    QString FindTool(const char* name) const;
    QString FailureMessage(const QString& reason) const;
    void OpenDriversFolder() const;

    QStringList toolFolders;
    QString driversFolder;
    QString ruleSource;
    QString ruleTarget;
};
