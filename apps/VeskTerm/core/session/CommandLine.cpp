/*
 * Turns the program's argument words into session changes, immediate sends and a list of steps to
 * run later. ProcessCommandLine first parses and checks the whole line, then puts the first named
 * connection in place, then walks the words left to right; the scripted steps are handed back to
 * the caller instead of being run here. The smaller queries (exit, quiet, site file, information
 * request) scan the same words on their own and change nothing. What holds the scans together is
 * one rule about which switches take the next word, so an argument that looks like a switch is not
 * read as one. The help texts at the end describe the same switches by hand.
 */
#include "session/CommandLine.h"

#include "channels/PcClockInfo.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "session/TerminalSession.h"
#include "wire/CustomString.h"

#include <algorithm>
#include <optional>

namespace {

// The scans below step over a switch's argument by this list. With "-Product -Exit" the second
// word is therefore a product name and requests no exit. A new switch with an argument has to be
// added here, or its argument is read as a switch of its own.
bool TakesArgument(const QString& token) {
    static const QStringList withArgument = {"-Serial", "-Ethernet", "-Product", "-Send",
                                             "-Expect", "-Timeout",  "-Wait",    "-Script",
                                             "-Output", "-Site",     "-Device",  "-Watch"};
    return withArgument.contains(token);
}

// These give the run something to do, so any one of them marks a script as present and makes the
// program end afterwards.
bool IsScriptSwitch(const QString& token) {
    return token == "-Send" || token == "-Expect" || token == "-Wait" || token == "-Script";
}

// Adds the switches that only adjust a run: "-Quiet" or "-Timeout 500" alone is parsed but does
// not make a script present.
bool IsScriptOption(const QString& token) {
    return IsScriptSwitch(token) || token == "-Timeout" || token == "-Quiet" || token == "-Output";
}

// A device step stands among the scripted steps, so that what follows it goes to that device.
bool IsDeviceSwitch(const QString& token) {
    return token == "-Device" || token == "-AllDevices";
}

// The product selected once the -Product switches have run: the last one that names a product.
const ProductInfo* ProductAfterSwitches(const QStringList& tokens, const TerminalSession& session) {
    // Starting from the session's selection keeps that product when no -Product is on the line or
    // none of the names matches.
    const ProductInfo* product = session.SelectedProduct();
    // The bound leaves out the last word, so a -Product with nothing after it is passed over here
    // and tokens[i + 1] exists.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == "-Product") {
            for (const auto& candidate : session.Products())
                if (candidate->displayName == tokens[i + 1])
                    product = candidate.get();
        }
        if (TakesArgument(tokens[i]))
            ++i;
    }
    return product;
}

// Callers check this before UseConnectionSwitch, which takes whatever is not -Serial as -Ethernet.
bool IsConnectionSwitch(const QString& token) {
    return token == "-Serial" || token == "-Ethernet";
}

/// Where the first -Serial or -Ethernet with its argument stands.
std::optional<qsizetype> FirstConnectionSwitch(const QStringList& tokens) {
    // An index returned from here has a word after it, which is what lets ProcessCommandLine read
    // the argument without another check.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (IsConnectionSwitch(tokens[i]))
            return i;
        if (TakesArgument(tokens[i]))
            ++i;
    }
    return std::nullopt;
}

void UseConnectionSwitch(TerminalSession& session, const QString& token, const QString& argument) {
    if (token == "-Serial")
        UseSerialPortSwitch(session, argument);
    else
        UseEthernetAddressSwitch(session, argument);
}

/// -Serial, -Ethernet or -Product with nothing after it, or a -Product naming no product: each as the
/// reason of a command-line error. (The scripted switches are checked with their steps.)
QStringList SwitchArgumentErrors(const QStringList& tokens) {
    // Collects each reason instead of stopping at the first, so one run can report several
    // mistakes. Positions count from 1.
    QStringList errors;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        // Tested before the argument check because -AllDevices takes no argument and would
        // otherwise be skipped as being of no interest.
        if (token == "-AllDevices")
            errors << QStringLiteral("argument %1: -AllDevices is for a site: open one with -Site FILE")
                          .arg(i + 1);
        if (!TakesArgument(token))
            continue;
        if (token == "-Site") {
            ++i; // the site's run (or the window) opens it
            continue;
        }
        // The position given is that of the switch, since i moves on to the argument only after
        // the message is built.
        if (token == "-Device" || token == "-Watch") {
            // This run opens no site (a site's run reads its own switches).
            errors << QStringLiteral("argument %1: %2 is for a site: open one with -Site FILE")
                          .arg(i + 1)
                          .arg(token);
            ++i;
            continue;
        }
        // Only the last word can lack its argument, so the loop can end here. Script options get
        // no message, as ParseScriptSwitches reports theirs.
        if (i + 1 >= tokens.size()) {
            const QString needs = token == "-Serial"     ? QStringLiteral("a port name")
                                  : token == "-Ethernet" ? QStringLiteral("a dotted IPv4 address")
                                                         : QStringLiteral("a product name");
            if (!IsScriptOption(token))
                errors << QStringLiteral("argument %1: %2 needs %3").arg(i + 1).arg(token, needs);
            break;
        }
        // From here i stands on the argument, so the message below gives the argument's position:
        // for "-Product Foo" at the start of the line it says "argument 2".
        const QString& argument = tokens[++i];
        if (token == "-Product" && !Script::IsProductName(argument))
            errors << QStringLiteral("argument %1: -Product %2: no product is called \"%2\" (VeskTerm "
                                     "--list-products lists them)")
                          .arg(i + 1)
                          .arg(argument);
    }
    return errors;
}

// The named port is the one used from here on, even when it does not open: a command must never go
// out through the stored port or another kind instead. Each send then tries the named port again and
// fails with "Message not sent! ..." while it stays unusable.
} // namespace

// Closing comes before the new name is stored, so whatever was still queued goes out through the
// port it was meant for. The name is stored and serial is pinned whether or not the port opens;
// only the availability mark and the remembered address depend on success.
void UseSerialPortSwitch(TerminalSession& session, const QString& port) {
    if (session.SerialAvailable())
        session.SerialPort().Close();
    QString reason;
    // A network address is checked, not connected to: the connection comes up (or fails, said at the
    // send it fails) without holding the start-up.
    const bool opens = SerialChannel::CanOpen(port, &reason);
    session.Settings().comPort = port;
    if (opens) {
        // The port has just opened, so serial is usable even when the start-up probe found none.
        session.MarkSerialAvailable();
        session.RememberSerialUrl(port);
    } else {
        session.ReportFailure(TerminalSession::Failure::NotSent,
                              QStringLiteral("-Serial %1: the port could not be opened (%2); nothing is sent "
                                             "through another connection.\r\n")
                                  .arg(port, reason)
                                  .toUtf8());
    }
    session.PinConnection(Serial);
}

// The address is stored and Ethernet pinned before either check, so a bad address is reported but
// never swapped for the earlier one or for another connection.
void UseEthernetAddressSwitch(TerminalSession& session, const QString& address) {
    session.Settings().productIpAddress = address;
    session.PinConnection(Ethernet);
    // Sends to a host name or a mistyped address fail one by one; say why once, here.
    if (!CVeskSocket::ParseDottedIPv4(address))
        session.ReportFailure(
            TerminalSession::Failure::NotSent,
            QStringLiteral("-Ethernet %1: not a dotted IPv4 address; nothing can be sent to it.\r\n")
                .arg(address)
                .toUtf8());
    // Independent of the address check: a mistyped address with a closed UDP channel gives two
    // reports. When the channel has no error text of its own, the port number is named as the
    // cause.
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

// The value comes first and the mnemonic after it, as in "09:05:06TI".
QByteArray PcTimeMessage(const PcClockInfo& clock) {
    return clock.TimeTextForCommand() + "TI";
}

// Same order as the time message, with the date in the dotted form the help shows: "07.04.2026DA".
QByteArray PcDateMessage(const PcClockInfo& clock) {
    return clock.DateTextForCommand() + "DA";
}

// Answers from the words alone, with no session needed. It is wider than the result of
// ProcessCommandLine, which is true for -Exit only: a line with just -Wait 100 gives true here and
// false there.
bool CommandLineRequestsExit(const QStringList& tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Tested before the skip below, because the script switches take arguments themselves and
        // would otherwise be stepped over.
        if (tokens[i] == "-Exit" || IsScriptSwitch(tokens[i]))
            return true;
        if (TakesArgument(tokens[i]))
            ++i;
    }
    return false;
}

// Looks at the whole line, whereas ParseScriptSwitches stops at its first error and so may not
// reach a -Quiet that stands later. In "-Send -Quiet" the second word is the string to send and
// does not count.
bool CommandLineRequestsQuiet(const QStringList& tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (TakesArgument(tokens[i]))
            ++i;
        else if (tokens[i] == "-Quiet")
            return true;
    }
    return false;
}

// Builds the steps in line order without touching a session or sending anything. Parsing ends at
// the first error, and the result then has no steps. Words that are not script or device switches
// are passed over, since SwitchArgumentErrors and ProcessCommandLine deal with them.
CommandLineScript ParseScriptSwitches(const QStringList& tokens) {
    CommandLineScript script;
    int timeoutMs = Script::kDefaultTimeoutMs;
    // Keeps the first error only and turns the index into a position counted from 1. The reason is
    // inserted last, so a percent sign in the user's text is not taken for a place marker.
    const auto fail = [&](qsizetype index, const QString& reason) {
        if (!script.error)
            script.error = ScriptError{QStringLiteral("command line"), 0, 0,
                                       QStringLiteral("argument %1: %2").arg(index + 1).arg(reason)};
    };
    for (qsizetype i = 0; i < tokens.size() && !script.error; ++i) {
        const QString& token = tokens[i];
        // Device switches become steps in their place among the others: "-Device A -Send x
        // -AllDevices -Send y" gives device A, send x, every device, send y. They do not set
        // present.
        if (IsDeviceSwitch(token)) {
            if (token == "-Device" && i + 1 >= tokens.size())
                break; // reported with the switches
            ScriptStep step;
            step.kind = ScriptStep::Kind::Device;
            step.text = token == "-Device" ? tokens[++i] : QString::fromLatin1(Script::kEveryDevice);
            script.steps.push_back(std::move(step));
            continue;
        }
        // Skipping the argument matters here too: in "-Product -Quiet" the second word must not
        // turn quiet on.
        if (!IsScriptOption(token)) {
            if (TakesArgument(token))
                ++i;
            continue;
        }
        // Set before the argument is checked, so a line whose only script switch is faulty still
        // counts as having a script.
        script.present = script.present || IsScriptSwitch(token);
        if (token == "-Quiet") {
            script.quiet = true;
            continue;
        }
        // Reports at the switch itself, as there is no argument to point to.
        if (i + 1 >= tokens.size()) {
            fail(i, QStringLiteral("%1 needs an argument").arg(token));
            break;
        }
        // Errors raised after this step count from the argument, not from its switch.
        const QString& argument = tokens[++i];
        if (token == "-Send" || token == "-Expect") {
            QString reason;
            // Encoding happens now instead of at the send, so a syntax error is known before
            // anything goes out.
            const std::optional<QByteArray> bytes = token == "-Send"
                                                        ? Script::SentMessage(argument, &reason)
                                                        : Script::ExpectedBytes(argument, &reason);
            if (!bytes) {
                fail(i, QStringLiteral("%1 %2: %3").arg(token, argument, reason));
                break;
            }
            ScriptStep step;
            // The text as typed is kept beside the encoded bytes.
            step.text = argument;
            step.message = *bytes;
            if (token == "-Send") {
                step.kind = ScriptStep::Kind::Send;
                step.secret = Script::SecretIn(step.message);
            } else {
                step.kind = ScriptStep::Kind::Expect;
                // Each expect takes the limit in force where it stands. With the default of 2000,
                // "-Expect A -Timeout 500 -Expect B" gives A 2000 ms and B 500 ms.
                step.ms = timeoutMs;
            }
            script.steps.push_back(std::move(step));
        } else if (token == "-Timeout" || token == "-Wait") {
            const std::optional<int> ms = Script::ParseMs(argument);
            if (!ms) {
                fail(i, QStringLiteral("%1 %2: not a number of milliseconds (0 to %3)")
                            .arg(token, argument)
                            .arg(Script::kMaxMs));
                break;
            }
            // A timeout makes no step; it only changes the limit for the expects that follow on
            // the line.
            if (token == "-Timeout") {
                timeoutMs = *ms;
            } else {
                ScriptStep step;
                step.kind = ScriptStep::Kind::Wait;
                step.ms = *ms;
                step.text = argument;
                script.steps.push_back(std::move(step));
            }
        } else if (token == "-Output") {
            // The words are compared exactly, so "Hex" is refused. A later -Output replaces an
            // earlier one.
            if (argument == "text")
                script.output = OutputMode::Text;
            else if (argument == "hex")
                script.output = OutputMode::Hex;
            else if (argument == "mixed")
                script.output = OutputMode::Mixed;
            else
                fail(i, QStringLiteral("-Output %1: use text, hex or mixed").arg(argument));
        } else if (token == "-Script") {
            // The file's steps are inserted where the switch stands, so sends before and after it
            // keep their order. The current -Timeout is not passed on, so it has no effect on
            // expects inside the file.
            ParsedScript parsed = Script::ReadFile(argument);
            // Taken over as it is instead of going through fail, so the error keeps the place that
            // the file's parser gave it.
            if (parsed.error) {
                script.error = parsed.error;
                break;
            }
            for (ScriptStep& step : parsed.steps)
                script.steps.push_back(std::move(step));
        }
    }
    // Steps read before the error are dropped as well, so a caller that overlooks the error has
    // nothing to run.
    if (script.error)
        script.steps.clear();
    return script;
}

// Checks come first and changes after, because any error found must stop the sends of the whole
// line, even those standing before it. An error stops only the sends: connections and products are
// still switched. The result says whether -Exit was given; the steps, or the error that emptied
// them, go out through script.
bool ProcessCommandLine(const QStringList& tokens, TerminalSession& session, CommandLineScript* script) {
    CommandLineScript scripted = ParseScriptSwitches(tokens);
    // A serial rate the product does not list is refused as a mistyped step is; the product is the
    // one the switches leave selected, where the steps start.
    if (!scripted.error)
        scripted.error = Script::UnlistedRate(scripted.steps, ProductAfterSwitches(tokens, session), session);
    if (scripted.error) {
        // The rate check can fail after a clean parse, when the steps are still there, so they are
        // cleared here too.
        scripted.steps.clear();
        session.ReportFailure(TerminalSession::Failure::CommandLine,
                              "Command Line Error: " + scripted.error->Text().toUtf8() + "\r\n");
    }
    // A device step of a script run without a site has no device to go to. -Device and -AllDevices
    // are reported with the switches below; a script's own device step here.
    if (!scripted.error) {
        // Each device switch yields one step, so a surplus must come from script files. With
        // "-Device A" and a script holding "device B" there are 2 steps against 1 switch, and the
        // script's step is reported.
        const qsizetype fromSwitches =
            tokens.count(QStringLiteral("-Device")) + tokens.count(QStringLiteral("-AllDevices"));
        const auto deviceSteps =
            std::count_if(scripted.steps.begin(), scripted.steps.end(),
                          [](const ScriptStep& step) { return step.kind == ScriptStep::Kind::Device; });
        if (deviceSteps > fromSwitches) {
            scripted.error =
                ScriptError{QStringLiteral("command line"), 0, 0,
                            QStringLiteral("a script's device step is for a site: open one with -Site FILE")};
            scripted.steps.clear();
            session.ReportFailure(TerminalSession::Failure::CommandLine,
                                  "Command Line Error: " + scripted.error->Text().toUtf8() + "\r\n");
        }
    }
    // A switch without its argument, or a product nobody has, would send where or as what nobody
    // meant: like a mistyped step, it keeps everything on the line from being sent.
    for (const QString& reason : SwitchArgumentErrors(tokens)) {
        // Each reason is logged, but the stored error stays the first one found, including one
        // from the steps.
        const ScriptError error{QStringLiteral("command line"), 0, 0, reason};
        session.ReportFailure(TerminalSession::Failure::CommandLine,
                              "Command Line Error: " + error.Text().toUtf8() + "\r\n");
        if (!scripted.error) {
            scripted.error = error;
            scripted.steps.clear();
        }
    }
    // A mistyped step must not leave half a job done: nothing is sent at all.
    const bool sendsAllowed = !scripted.error;
    // The first connection named is in place before anything on the line is sent, wherever it stands;
    // a second one takes over for the sends after it.
    const std::optional<qsizetype> first = FirstConnectionSwitch(tokens);
    // The argument is there for certain, as FirstConnectionSwitch passes over a switch that ends
    // the line.
    if (first)
        UseConnectionSwitch(session, tokens[*first], tokens[*first + 1]);
    bool exitRequested = false;
    // Product and connection changes happen as they are met, so each immediate send uses what
    // stands to its left, apart from the first connection, which is already in place.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (TakesArgument(token) && i + 1 >= tokens.size())
            break; // reported above
        // The first connection switch was applied before the loop; doing it again would close and
        // reopen the port and repeat its failure report.
        if (IsConnectionSwitch(token)) {
            // What the sends before it queued goes out as the serial port closes (Close writes it first).
            if (i != first)
                UseConnectionSwitch(session, token, tokens[i + 1]);
            ++i;
        } else if (token == "-Product") {
            session.SelectProductByName(tokens[++i]);
        } else if (token == "-SendPCTime") {
            if (sendsAllowed)
                session.SendCommand(PcTimeMessage(session.PcClock()), true);
        } else if (token == "-SendPCDate") {
            if (sendsAllowed)
                session.SendCommand(PcDateMessage(session.PcClock()), true);
        } else if (IsScriptOption(token) || IsSiteSwitch(token) || token == "-Site") {
            // Scripted steps run later; a site's switches were reported above.
            if (TakesArgument(token))
                ++i;
        } else if (token == "-Exit") {
            // Only noted, so the switches after it still run: "-Exit -SendPCTime" sends the time.
            exitRequested = true;
        } else {
            // An unknown word is reported but does not clear sendsAllowed, so unlike a faulty step
            // it leaves the rest of the line in effect.
            session.ReportFailure(TerminalSession::Failure::CommandLine, "Command Line Error\r\n");
        }
    }
    // A caller that passes null gets the switches run and the errors reported, but the scripted
    // steps are lost.
    if (script)
        *script = std::move(scripted);
    return exitRequested;
}

// The first -Site counts. The result is empty both when there is none and when it ends the line
// without a file name.
QString SiteFileFromCommandLine(const QStringList& tokens) {
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == "-Site")
            return tokens[i + 1];
        if (TakesArgument(tokens[i]))
            ++i;
    }
    return {};
}

// Does not include -Site itself, which the loop in ProcessCommandLine therefore tests separately.
bool IsSiteSwitch(const QString& token) {
    return IsDeviceSwitch(token) || token == "-Watch";
}

// Gives callers elsewhere the same skipping rule, so that their scans and the ones here agree on
// which words are arguments.
bool SwitchTakesArgument(const QString& token) {
    return TakesArgument(token);
}

// A -Serial or -Ethernet that ends the line without an argument does not count as naming a
// connection.
bool CommandLineNamesConnection(const QStringList& tokens) {
    return FirstConnectionSwitch(tokens).has_value();
}

// The first request on the line wins: "--version --help" gives Version. In "-Send --help" the word
// is the string to send, so the result is None.
InformationRequest FindInformationRequest(const QStringList& tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "--help")
            return InformationRequest::Help;
        if (tokens[i] == "--version")
            return InformationRequest::Version;
        if (tokens[i] == "--list-products")
            return InformationRequest::ListProducts;
        if (tokens[i] == "--list-ports")
            return InformationRequest::ListPorts;
        if (tokens[i] == "--list-devices")
            return InformationRequest::ListDevices;
        if (TakesArgument(tokens[i]))
            ++i;
    }
    return InformationRequest::None;
}

namespace {

// The syntax of -Send, -Expect and a script's send and expect, as the encoder takes it.
QString CustomStringHelp() {
    // The lines come from CustomString, so this part of the help follows the syntax without being
    // edited here.
    QString text = QStringLiteral("\nCustom strings (-Send, -Expect, and send and expect in a script):\n");
    for (const QString& line : CustomString::SyntaxLines())
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    return text;
}

// Plain text with no values filled in. The default of 2000, the output modes, the script syntax
// and the exit statuses are written out by hand and have to be changed together with the code that
// decides them.
QString SwitchesHelp() {
    return QStringLiteral(
        "Usage: VeskTerm [-Product NAME] [-Serial PORT] [-Ethernet ADDRESS] [-SendPCTime] [-SendPCDate] "
        "[-Exit]\n"
        "                [-Send STRING] [-Timeout MS] [-Expect TEXT] [-Wait MS] [-Script FILE]...\n"
        "                [-Quiet] [-Output text|hex|mixed]\n"
        "       VeskTerm --help | --version | --list-products | --list-ports\n"
        "\n"
        "Vesk Terminal, the Product Communication Terminal. The switches run once, left to right, after\n"
        "the last used connection has been opened, or, when the line names one with -Serial or -Ethernet,\n"
        "once the first one named is in place; each argument is one word (quote a product name with\n"
        "spaces).\n"
        "\n"
        "  -Product NAME      select the product with this display name\n"
        "  -Serial PORT       use the serial port PORT (such as /dev/ttyUSB0), and only it\n"
        "                     (or a network serial server: socket://HOST:PORT, rfc2217://HOST:PORT)\n"
        "  -Ethernet ADDRESS  use Ethernet (UDP) and send to the dotted IPv4 ADDRESS, and only there\n"
        "  -SendPCTime        send the PC's local time (HH:MM:SSTI)\n"
        "  -SendPCDate        send the PC's local date (MM.DD.YYYYDA)\n"
        "  -Exit              close the program once the switches have run\n"
        "  --help             print this text and exit\n"
        "  --version          print the version and exit\n"
        "  --list-products    print the product names, one a line, and exit\n"
        "  --list-ports       print the serial ports the terminal would offer, and exit\n"
        "\n"
        "Scripted steps run in order after the switches above, and the program then ends (as with -Exit):\n"
        "  -Send STRING       send STRING, a custom string (\"?V\" h0D), without an added carriage return\n"
        "  -Expect TEXT       wait until the bytes received since the last send hold TEXT (custom string)\n"
        "  -Timeout MS        time limit of the -Expect switches after it (default 2000)\n"
        "  -Wait MS           pause\n"
        "  -Script FILE       run the steps of a script file, one a line:\n"
        "                       send STRING | expect TEXT [timeout MS] | wait MS | product NAME |\n"
        "                       serial PORT [RATE] | ethernet ADDRESS | # comment\n"
        "  -Quiet             write nothing to standard error but errors\n"
        "  -Output MODE       how received bytes go to standard output: text (unchanged, the default),\n"
        "                     hex (<0D>) or mixed (printable bytes as they are, others as <0D>)\n"
        "Received bytes go to standard output as they arrive; a line on standard error marks each step.\n"
        "A syntax error names the file, line and column, and then nothing is sent.\n"
        "\n"
        "Anything else is logged as \"Command Line Error\" and the rest still runs. A connection named\n"
        "with -Serial or -Ethernet that cannot be used is reported, and nothing is sent anywhere else.\n"
        "-Serial, -Ethernet or -Product without its argument, or a -Product naming no product, is a\n"
        "command-line error too, and then nothing is sent.\n"
        "Without a display the program runs without a window. Settings: $VESKTERM_SETTINGS, else\n"
        "~/.config/TivaneOsterby/VeskTerm.conf.\n"
        "\n"
        "With -Exit, scripted steps, or without a display, every failure the log shows is also written\n"
        "to standard error, and the exit status says what failed (when several did, the highest number):\n"
        "  0  everything was sent (and every expected reply came)\n"
        "  1  the settings could not be saved to their file\n"
        "  2  command-line error (\"Command Line Error\"), a script's syntax error included\n"
        "  3  a connection could not be used or a message was not sent (\"Message not sent! ...\")\n"
        "     (also: a script ended by a signal before its steps were done, or stdout could not be written)\n"
        "  4  an expected reply did not come in time (\"timed out waiting for ...\")\n"
        "A failure of automatic logging to a file is written to standard error but does not change the\n"
        "status: what was sent was sent.\n");
}

} // namespace

// The parts are joined without a separator: the second and third each begin with a line break,
// which makes the blank line between them.
QString CommandLineHelp() {
    // The syntax of custom strings comes last: the switches that take one point to it.
    return SwitchesHelp() + SiteCommandLineHelp() + CustomStringHelp();
}

// Kept as its own function so that the site part can also be had alone. Like the switches text it
// is written by hand, so a changed site switch needs a change here too.
QString SiteCommandLineHelp() {
    return QStringLiteral(
        "\n"
        "Sites: VeskTerm -Site FILE [-Device NAME | -AllDevices] [-SendPCTime] [-SendPCDate] [-Send ...]...\n"
        "                [-Watch SECONDS] [-Exit]\n"
        "       VeskTerm -Site FILE --list-devices\n"
        "  -Site FILE         open the site file FILE (*.vesksite): its devices, each with its product and\n"
        "                     connection; opening it sends nothing. The run needs no window.\n"
        "  -Device NAME       the device NAME is the target of the sends and expects that follow (in place\n"
        "                     of -Product, -Serial and -Ethernet, which a site's run refuses)\n"
        "  -AllDevices        every device of the site is the target of what follows\n"
        "                     (script steps: device NAME | device *)\n"
        "  -Watch SECONDS     ask every device its version every SECONDS seconds and print each change\n"
        "                     (\"2027-01-04 09:13:02 Foyer sign: not answering\", \"... open\") on standard\n"
        "                     output, until SIGTERM, SIGHUP or Ctrl+C ends the run (status 0)\n"
        "  --list-devices     print the site's devices (name, product, connection), one a line, and exit\n"
        "-SendPCTime, -SendPCDate and -Send go to each target; -Expect waits for each target's own reply.\n"
        "A device that cannot be reached is named on standard error (\"Foyer sign: Message not sent! "
        "...\"),\n"
        "the others still get their commands, and the status is 3 (4 for a reply that did not come).\n"
        "A device name the site lacks, or a send with no target, is a command-line error: nothing is "
        "sent.\n");
}

// VESKTERM_VERSION must be defined as a quoted string, because QStringLiteral needs a literal at
// compile time; a number or a variable would not build.
QString ProgramVersionText() {
    return QStringLiteral("Vesk Terminal Version ") + QStringLiteral(VESKTERM_VERSION);
}
