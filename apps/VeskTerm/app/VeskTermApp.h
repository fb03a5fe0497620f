#pragma once

#include "session/TerminalSession.h"

#include <QString>
#include <QStringList>

/// The application: prepares the settings, channels and main window, runs the window modally and
/// ends when it closes.
class CVeskTermApp {
public:
    /// unattended: nobody can answer a message box (no display); -Exit on the command line means the
    /// same.
    explicit CVeskTermApp(QString programFolder, bool unattended = false);

    /// The exit status of an unattended run; when several things failed, the highest number wins.
    static constexpr int kExitEverythingSent = 0;
    static constexpr int kExitSettingsNotSaved = 1; ///< the settings did not reach their file
    static constexpr int kExitCommandLineError = 2; ///< "Command Line Error"
    static constexpr int kExitNotSent = 3;          ///< a connection could not be used, a message not sent
    static constexpr int kExitExpectTimedOut = 4;   ///< a scripted expectation did not come in time

    /// Runs the terminal with the command-line tokens after the program name; returns the exit
    /// status above. A run with a window (a person watching) reports only the settings: 0, or 1 when
    /// they did not reach their file and no person chose where they went.
    int Run(const QStringList& commandLine);

    /// The status a failure shown in the log gives an unattended run. A stopped log file gives none of
    /// its own: the commands were sent; the failure still reaches stderr.
    static int ExitStatusFor(TerminalSession::Failure kind);

    /// The program's names for the toolkit: its name, its maker, and the desktop entry its windows
    /// belong to (so docks pair them with the entry's icon). Once the application object exists.
    static void NameTheApplication();

    /// The folder of the running program (no trailing separator).
    const QString& ProgramFolder() const { return m_programFolder; }

private:
    QString m_programFolder;
    bool m_unattended = false;
};
