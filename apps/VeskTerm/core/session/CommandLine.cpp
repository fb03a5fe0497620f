#include "session/CommandLine.h"

#include "channels/PcClockInfo.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "session/TerminalSession.h"

namespace {

bool TakesArgument(const QString& token) {
    return token == "-Serial" || token == "-Ethernet" || token == "-Product";
}

// The named port is the one used from here on, even when it does not open: a command must never go
// out through the stored port or another kind instead. Each send then tries the named port again and
// fails with "Message not sent! ..." while it stays unusable.
void UseSerialPort(TerminalSession& session, const QString& port) {
    if (session.SerialAvailable())
        session.SerialPort().Close();
    QString reason;
    const bool opens = SerialChannel::CanOpen(port, &reason);
    session.Settings().comPort = port;
    if (opens) {
        // The port has just opened, so serial is usable even when the start-up probe found none.
        session.MarkSerialAvailable();
    } else {
        session.ReportFailure(TerminalSession::Failure::NotSent,
                              QStringLiteral("-Serial %1: the port could not be opened (%2); nothing is sent "
                                             "through another connection.\r\n")
                                  .arg(port, reason)
                                  .toUtf8());
    }
    session.PinConnection(Serial);
}

void UseEthernetAddress(TerminalSession& session, const QString& address) {
    session.Settings().productIpAddress = address;
    session.PinConnection(Ethernet);
    // Sends to a host name or a mistyped address fail one by one; say why once, here.
    if (!CVeskSocket::ParseDottedIPv4(address))
        session.ReportFailure(
            TerminalSession::Failure::NotSent,
            QStringLiteral("-Ethernet %1: not a dotted IPv4 address; nothing can be sent to it.\r\n")
                .arg(address)
                .toUtf8());
    if (!session.UdpChannel().IsOpen())
        session.ReportFailure(
            TerminalSession::Failure::NotSent,
            QStringLiteral("-Ethernet %1: local UDP port %2 could not be opened (%3); nothing "
                           "is sent through another connection.\r\n")
                .arg(address)
                .arg(session.Settings().localUdpPort)
                .arg(session.UdpChannel().OpenError().isEmpty() ? QStringLiteral("not a usable port number")
                                                                : session.UdpChannel().OpenError())
                .toUtf8());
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
            exitRequested = true;
        } else {
            session.ReportFailure(TerminalSession::Failure::CommandLine, "Command Line Error\r\n");
        }
    }
    return exitRequested;
}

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
        "  -Serial PORT       use the serial port PORT (such as /dev/ttyUSB0), and only it\n"
        "  -Ethernet ADDRESS  use Ethernet (UDP) and send to the dotted IPv4 ADDRESS, and only there\n"
        "  -SendPCTime        send the PC's local time (HH:MM:SSTI)\n"
        "  -SendPCDate        send the PC's local date (MM.DD.YYYYDA)\n"
        "  -Exit              close the program once the switches have run\n"
        "  --help             print this text and exit\n"
        "  --version          print the version and exit\n"
        "\n"
        "Anything else is logged as \"Command Line Error\" and the rest still runs. A connection named\n"
        "with -Serial or -Ethernet that cannot be used is reported, and nothing is sent anywhere else.\n"
        "Without a display the program runs without a window. Settings: $VESKTERM_SETTINGS, else\n"
        "~/.config/TivaneOsterby/VeskTerm.conf.\n"
        "\n"
        "With -Exit, or without a display, every failure the log shows is also written to standard\n"
        "error, and the exit status says what failed (when several did, the highest number):\n"
        "  0  everything was sent\n"
        "  1  the settings could not be saved to their file\n"
        "  2  command-line error (\"Command Line Error\")\n"
        "  3  a connection could not be used or a message was not sent (\"Message not sent! ...\")\n"
        "A failure of automatic logging to a file is written to standard error but does not change the\n"
        "status: what was sent was sent.\n");
}

QString ProgramVersionText() {
    return QStringLiteral("Vesk Terminal Version ") + QStringLiteral(VESKTERM_VERSION);
}
