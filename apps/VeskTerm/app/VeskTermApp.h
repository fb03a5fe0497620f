#pragma once

#include <QString>
#include <QStringList>

/// The application: prepares the settings, channels and main window, runs the window modally and
/// ends when it closes.
class CVeskTermApp {
public:
    explicit CVeskTermApp(QString programFolder);

    /// Runs the terminal with the command-line tokens after the program name; returns the exit code.
    int Run(const QStringList& commandLine);

    /// The folder of the running program (no trailing separator).
    const QString& ProgramFolder() const { return m_programFolder; }

private:
    QString m_programFolder;
};
