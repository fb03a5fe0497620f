#pragma once

#include <QStringList>

class TerminalSession;

/// Runs the start-up switches against the session: -Serial port, -Ethernet address, -SendPCTime,
/// -SendPCDate, -Exit, -Product name. Anything else logs "Command Line Error". Returns whether -Exit
/// was given. Each argument is one token, so a quoted product name with spaces works too.
bool ProcessCommandLine(const QStringList& tokens, TerminalSession& session);

/// Whether the tokens hold the -Exit switch (as a switch, not as the argument of another one), so a
/// run can know before start-up that nobody will be there to answer.
bool CommandLineRequestsExit(const QStringList& tokens);
