#pragma once

#include <QStringList>

class TerminalSession;

/// Runs the start-up switches against the session: -Serial port, -Ethernet address, -SendPCTime,
/// -SendPCDate, -Exit, -Product name. Anything else logs "Command Line Error". Returns whether -Exit
/// was given. Each argument is one token, so a quoted product name with spaces works too.
bool ProcessCommandLine(const QStringList& tokens, TerminalSession& session);
