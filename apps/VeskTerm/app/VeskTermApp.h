#pragma once

#include <QString>
#include <QStringList>

/// The application: prepares the settings, channels and main window, runs the window modally and
/// ends when it closes.
class CVeskTermApp {
public:
    /// unattended: nobody can answer a message box (no display); -Exit on the command line means the
    /// same.
    explicit CVeskTermApp(QString programFolder, bool unattended = false);

    /// Runs the terminal with the command-line tokens after the program name; returns the exit code:
    /// 0, or 1 when the settings did not reach their file and no person chose where they went.
    int Run(const QStringList& commandLine);

    /// The folder of the running program (no trailing separator).
    const QString& ProgramFolder() const { return m_programFolder; }

private:
    QString m_programFolder;
    bool m_unattended = false;
};
