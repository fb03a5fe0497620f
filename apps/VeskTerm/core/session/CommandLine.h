#pragma once

#include <QString>
#include <QStringList>

class TerminalSession;

/// Runs the start-up switches against the session: -Serial port, -Ethernet address, -SendPCTime,
/// -SendPCDate, -Exit, -Product name. Anything else logs "Command Line Error". Returns whether -Exit
/// was given. Each argument is one token, so a quoted product name with spaces works too.
bool ProcessCommandLine(const QStringList& tokens, TerminalSession& session);

/// What "--help" and "--version" ask for: they are answered before anything starts, on standard
/// output, and the program ends.
enum class InformationRequest { None, Help, Version };

/// The first "--help" or "--version" standing where a switch may stand (not as the argument of
/// -Serial, -Ethernet or -Product).
InformationRequest FindInformationRequest(const QStringList& tokens);

/// The command line as "--help" prints it.
QString CommandLineHelp();

/// "Vesk Terminal Version 3.21", as "--version" prints it and the about box shows it.
QString ProgramVersionText();

/// Whether the tokens hold the -Exit switch (as a switch, not as the argument of another one), so a
/// run can know before start-up that nobody will be there to answer.
bool CommandLineRequestsExit(const QStringList& tokens);
