#include "app/CommandLine.h"

#include "terminal/TerminalSession.h"
#include "transport/PcClockInfo.h"
#include "transport/SerialChannel.h"

namespace {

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

void UseEthernetAddress(TerminalSession& session, const QString& address) {
    if (session.EthernetAvailable())
        session.SwitchConnection(Ethernet);
    session.Settings().productIpAddress = address;
    emit session.ConnectionChanged();
}

bool TakesArgument(const QString& token) {
    return token == "-Serial" || token == "-Ethernet" || token == "-Product";
}

} // namespace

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
        const bool takesArgument = TakesArgument(token);
        if (takesArgument && i + 1 >= tokens.size())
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
            exitRequested = true;
        } else {
            session.AppendLog("Command Line Error\r\n", false);
        }
    }
    return exitRequested;
}
