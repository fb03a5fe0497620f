/*
 * Walks the start-up words from left to right and turns each switch into calls on the terminal
 * session, which holds the state they change. The scans for -Exit and for --help or --version
 * touch no session, so they can run before one exists. Every scan uses the same test for switches
 * that take a word, so an argument is stepped over and not mistaken for a switch.
 */
#include "app/CommandLine.h"

#include "terminal/TerminalSession.h"
#include "transport/PcClockInfo.h"
#include "transport/SerialChannel.h"

namespace {

// A new switch with an argument must be added here as well as to ProcessCommandLine, or the scans
// would read its argument as a switch. The match is case-sensitive.
bool TakesArgument(const QString& token) {
    return token == "-Serial" || token == "-Ethernet" || token == "-Product";
}

// The session's own port is closed before the test, so that it does not hold the port being tried.
// When the test fails, comPort and the selected connection stay as they were.
void UseSerialPort(TerminalSession& session, const QString& port) {
    if (session.SerialAvailable())
        session.SerialPort().Close();
    if (!SerialChannel::CanOpen(port))
        return;
    session.Settings().comPort = port;
    // The port has just opened, so serial is usable even when the start-up probe found none.
    session.MarkSerialAvailable();
    session.SwitchConnection(Serial);
}

// The address is stored even when Ethernet is unavailable. ConnectionChanged comes last, so its
// listeners find the new address in the settings.
void UseEthernetAddress(TerminalSession& session, const QString& address) {
    if (session.EthernetAvailable())
        session.SwitchConnection(Ethernet);
    session.Settings().productIpAddress = address;
    emit session.ConnectionChanged();
}

} // namespace

// "-Product -Exit" gives false: there "-Exit" is the product's name.
bool CommandLineRequestsExit(const QStringList& tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (TakesArgument(tokens[i]))
            ++i;
        else if (tokens[i] == "-Exit")
            return true;
    }
    return false;
}

bool ProcessCommandLine(const QStringList& tokens, TerminalSession& session) {
    bool exitRequested = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        // A last switch without its argument ends the loop, which keeps each tokens[++i] below in
        // range. An -Exit seen earlier still counts.
        if (TakesArgument(token) && i + 1 >= tokens.size())
            break;
        if (token == "-Serial") {
            UseSerialPort(session, tokens[++i]);
        } else if (token == "-Ethernet") {
            UseEthernetAddress(session, tokens[++i]);
        } else if (token == "-Product") {
            session.SelectProductByName(tokens[++i]);
        } else if (token == "-SendPCTime") {
            session.SendCommand(session.Clock().TimeTextForCommand() + "TI", true);
        } else if (token == "-SendPCDate") {
            session.SendCommand(session.Clock().DateTextForCommand() + "DA", true);
        } else if (token == "-Exit") {
            // Only noted, so the switches after -Exit still run.
            exitRequested = true;
        } else {
            session.AppendLog("Command Line Error\r\n", false);
        }
    }
    return exitRequested;
}

// The first of the two found wins. "-Product --help" gives None, since the name is skipped.
InformationRequest FindInformationRequest(const QStringList& tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "--help")
            return InformationRequest::Help;
        if (tokens[i] == "--version")
            return InformationRequest::Version;
        if (TakesArgument(tokens[i]))
            ++i;
    }
    return InformationRequest::None;
}

QString CommandLineHelp() {
    return QStringLiteral(
        "Usage: VeskTerm [-Product NAME] [-Serial PORT] [-Ethernet ADDRESS] [-SendPCTime] [-SendPCDate] "
        "[-Exit]\n"
        "       VeskTerm --help | --version\n"
        "\n"
        "Vesk Terminal, the Product Communication Terminal. The switches run once, left to right, after\n"
        "the last used connection has been opened; each argument is one word (quote a product name\n"
        "with spaces).\n"
        "\n"
        "  -Product NAME      select the product with this display name\n"
        "  -Serial PORT       use the serial port PORT (such as /dev/ttyUSB0)\n"
        "  -Ethernet ADDRESS  use Ethernet (UDP) and send to the dotted IPv4 ADDRESS\n"
        "  -SendPCTime        send the PC's local time (HH:MM:SSTI)\n"
        "  -SendPCDate        send the PC's local date (MM.DD.YYYYDA)\n"
        "  -Exit              close the program once the switches have run\n"
        "  --help             print this text and exit\n"
        "  --version          print the version and exit\n"
        "\n"
        "Anything else is logged as \"Command Line Error\" and the rest still runs. Without a display\n"
        "the program runs without a window. Settings: $VESKTERM_SETTINGS, else\n"
        "~/.config/TivaneOsterby/VeskTerm.conf.\n");
}

// VESKTERM_VERSION must expand to a string literal, because QStringLiteral accepts nothing else.
QString ProgramVersionText() {
    return QStringLiteral("Vesk Terminal Version ") + QStringLiteral(VESKTERM_VERSION);
}
