#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

/// What becomes of one message of the toolkit's (qDebug, qWarning, ... inside Qt and its plugins).
enum class ToolkitMessageFate {
    Print,       ///< to stderr as the toolkit would print it
    Drop,        ///< a note or warning nobody running unattended can act on
    Error,       ///< to stderr, as one of the program's lines ("VeskTerm: ...")
    DisplayLost, ///< the Wayland compositor went away: save and end, as when the X display does
};

/// The fate of a message. quiet: an unattended or -Quiet run, where stderr carries the program's
/// own lines only; the toolkit's errors still reach it, marked as the program's.
ToolkitMessageFate FateOfToolkitMessage(QtMsgType type, const QString& message, bool quiet);

/// Routes the toolkit's messages through FateOfToolkitMessage from now on. Until SetPlatformKnown
/// the run's quietness is not known (a display that fails to open makes a run unattended): notes and
/// warnings wait, and are printed or dropped then.
void InstallToolkitMessageHandler(bool quiet);
void SetPlatformKnown(bool quiet);

/// What to do, on the main thread, when the compositor goes away. It saves and returns the exit
/// status; the process then ends at once, as the toolkit cannot go on. Empty: the toolkit's own end.
void SetDisplayLostHandler(std::function<int()> handler);
