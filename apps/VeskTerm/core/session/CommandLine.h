#pragma once

#include "session/Script.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class PcClockInfo;
class TerminalSession;

/// What -Output asks of received bytes on stdout (values of LogMode).
enum class OutputMode { Text, Hex, Mixed };

/// The scripted part of a command line: -Send, -Expect, -Timeout, -Wait and -Script in order, with
/// -Quiet and -Output; -Device NAME and -AllDevices stand among them as device steps. The steps run after the
/// other switches, and the program ends when they are done.
struct CommandLineScript {
    std::vector<ScriptStep> steps;
    bool present = false; ///< any of -Send, -Expect, -Wait or -Script was given
    bool quiet = false;
    OutputMode output = OutputMode::Text;
    std::optional<ScriptError> error; ///< the first error; then nothing is sent
};

/// What -SendPCTime sends: the PC's local time as "HH:MM:SSTI" (a carriage return follows).
QByteArray PcTimeMessage(const PcClockInfo& clock);
/// What -SendPCDate sends: the PC's local date as "MM.DD.YYYYDA" (a carriage return follows).
QByteArray PcDateMessage(const PcClockInfo& clock);

/// Reads the scripted switches (and the script files they name). Other switches are skipped.
CommandLineScript ParseScriptSwitches(const QStringList& tokens);

/// -Serial PORT: the named port is the one used from here on, even when it does not open.
void UseSerialPortSwitch(TerminalSession& session, const QString& port);
/// -Ethernet ADDRESS: Ethernet to that address is the one connection used from here on.
void UseEthernetAddressSwitch(TerminalSession& session, const QString& address);

/// Runs the start-up switches against the session: -Serial port, -Ethernet address, -SendPCTime,
/// -SendPCDate, -Exit, -Product name. Anything else logs "Command Line Error". Returns whether -Exit
/// was given. Each argument is one token, so a quoted product name with spaces works too.
/// The first -Serial or -Ethernet is applied before any other switch, so nothing on the line goes out
/// before the connection it names is in place; a later one applies where it stands.
/// The scripted switches are left for the caller (script, when given, receives them); an error in
/// them, a -Serial, -Ethernet or -Product without its argument and a -Product naming no product are
/// reported as command-line failures, and then nothing is sent, -SendPCTime included (script->error
/// holds the first).
bool ProcessCommandLine(const QStringList& tokens, TerminalSession& session,
                        CommandLineScript* script = nullptr);

/// Whether the tokens name a connection (-Serial or -Ethernet with its argument): then that is the
/// connection the run opens, not the stored one.
bool CommandLineNamesConnection(const QStringList& tokens);

/// What "--help" and "--version" ask for: they are answered before anything starts, on standard
/// output, and the program ends.
enum class InformationRequest { None, Help, Version, ListProducts, ListPorts, ListDevices };

/// The first "--help", "--version", "--list-products", "--list-ports" or "--list-devices" standing where
/// a switch may stand (not as the argument of -Serial, -Ethernet, -Product, -Site, ...).
InformationRequest FindInformationRequest(const QStringList& tokens);

/// The command line as "--help" prints it: the switches, the site's switches (SiteCommandLineHelp())
/// and the syntax of custom strings.
QString CommandLineHelp();
/// The site's part of "--help": -Site, -Device, -AllDevices, -Watch, --list-devices.
QString SiteCommandLineHelp();

/// "Vesk Terminal Version 3.21", as "--version" prints it and the about box shows it.
QString ProgramVersionText();

/// Whether the tokens hold the -Exit switch (as a switch, not as the argument of another one), so a
/// run can know before start-up that nobody will be there to answer. The scripted switches imply
/// -Exit: the program ends once they have run.
bool CommandLineRequestsExit(const QStringList& tokens);

/// Whether -Quiet is given: nothing but errors goes to stderr.
bool CommandLineRequestsQuiet(const QStringList& tokens);

/// The file of the first -Site FILE, empty when the command line opens no site.
QString SiteFileFromCommandLine(const QStringList& tokens);

/// Whether a token is one of the switches that only a site's run takes (-Device, -AllDevices, -Watch).
bool IsSiteSwitch(const QString& token);

/// Whether the token is a switch that takes the next token as its argument.
bool SwitchTakesArgument(const QString& token);
