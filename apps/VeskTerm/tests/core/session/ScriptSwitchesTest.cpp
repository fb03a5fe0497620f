// The scripted command-line switches and script steps as parsed, without running them.
#include "session/CommandLine.h"
#include "session/Script.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Kind = ScriptStep::Kind;

// -Timeout applies to the expects after it only; steps keep the order given, a script file's steps
// stand where -Script stands, and the other switches are left alone.
TEST(ScriptSwitches, StepsKeepTheirOrderAndTimeoutsApplyToLaterExpects) {
    // The directory and the script in it are deleted when dir goes out of scope, so it has to
    // outlive the parse below.
    QTemporaryDir dir;
    QFile file(dir.filePath("s.vsk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("wait 5\nexpect \"F\" timeout 7\n");
    // Closing flushes the text to disk; the parser is given only the file name and reads the
    // script by itself.
    file.close();
    // Fourteen tokens give five steps: two expects, the wait and the expect from the file, then
    // the send. -SendPCTime belongs to the other switches and adds none.
    const CommandLineScript script =
        ParseScriptSwitches({"-Product", "-Send", "-Expect", "A", "-Timeout", "300", "-Expect", "\"B\" h0D",
                             "-Script", file.fileName(), "-SendPCTime", "-Send", "\"C\" 0", "-Quiet"});
    // The text after << is evaluated only when the assertion fails, so an empty error is not
    // dereferenced here.
    ASSERT_FALSE(script.error) << script.error->Text().toStdString();
    EXPECT_TRUE(script.present);
    EXPECT_TRUE(script.quiet);
    // "-Product -Send" names a product called "-Send": that -Send is no switch.
    ASSERT_EQ(script.steps.size(), 5u);
    EXPECT_EQ(script.steps[0].kind, Kind::Expect);
    EXPECT_EQ(script.steps[0].message, "A");
    // With no -Timeout before it, an expect waits 2000 ms; the 300 given later on the line does
    // not reach back to it.
    EXPECT_EQ(script.steps[0].ms, 2000);
    EXPECT_EQ(script.steps[1].kind, Kind::Expect);
    // The quoted part is taken as text and h0D is the hexadecimal value of one byte, so "B" h0D
    // becomes two bytes, B and carriage return.
    EXPECT_EQ(script.steps[1].message, "B\r");
    EXPECT_EQ(script.steps[1].ms, 300);
    EXPECT_EQ(script.steps[2].kind, Kind::Wait);
    EXPECT_EQ(script.steps[2].ms, 5);
    // The expect line in the file names its own timeout, and that 7 wins over the 300 still in
    // force from the command line.
    EXPECT_EQ(script.steps[3].ms, 7);
    EXPECT_EQ(script.steps[4].kind, Kind::Send);
    // A zero byte stays a marker in the message; the expect side compares wire bytes.
    EXPECT_EQ(script.steps[4].message, "C\\zero");
}

// Switches that add steps (-Send, -Wait, -Script) make the program exit when they are done.
// -Quiet, -Output and -Timeout only modify a run, so on their own they do not ask for an exit.
TEST(ScriptSwitches, ExitIsImpliedAndQuietFoundOnlyAsSwitches) {
    EXPECT_TRUE(CommandLineRequestsExit({"-Send", "\"A\""}));
    EXPECT_TRUE(CommandLineRequestsExit({"-Wait", "5"}));
    EXPECT_TRUE(CommandLineRequestsExit({"-Script", "x"}));
    EXPECT_FALSE(CommandLineRequestsExit({"-Quiet", "-Output", "hex", "-Timeout", "5"}));
    // Both queries have to skip the argument of a switch just as the parser does; a plain search
    // for the token would answer true here and on the next line.
    EXPECT_FALSE(CommandLineRequestsExit({"-Product", "-Send"}));
    EXPECT_FALSE(CommandLineRequestsQuiet({"-Product", "-Quiet"}));
    EXPECT_TRUE(CommandLineRequestsQuiet({"-Send", "\"A\"", "-Quiet"}));
}

// One faulty command line. The name becomes part of the test's name, so it must be unique and made
// of letters and digits; says is a piece of the error text, not the whole of it.
struct SwitchError {
    const char* name;
    QStringList tokens;
    const char* says;
};

class ScriptSwitchErrors : public ::testing::TestWithParam<SwitchError> {};

// A fault drops the steps read before it too: in the BadOutput row the -Send "A" is valid, yet the
// step list comes back empty.
TEST_P(ScriptSwitchErrors, AreReportedWithTheArgumentAndLeaveNoSteps) {
    const CommandLineScript script = ParseScriptSwitches(GetParam().tokens);
    // Has to be an ASSERT, as the next check dereferences the error.
    ASSERT_TRUE(script.error);
    EXPECT_TRUE(script.error->Text().contains(QLatin1String(GetParam().says)))
        << script.error->Text().toStdString();
    EXPECT_TRUE(script.steps.empty());
}

// Arguments are counted from 1. With -Send "A" -Expect the switch that lacks its argument is the
// third token, hence "argument 3"; with -Send A the text that cannot be parsed is the second,
// hence "argument 2".
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ScriptSwitchErrors,
    ::testing::Values(
        SwitchError{"MissingArgument", {"-Send", "\"A\"", "-Expect"}, "argument 3: -Expect needs"},
        SwitchError{"BadSend", {"-Send", "A"}, "argument 2: -Send A: ERROR"},
        SwitchError{"EmptyExpect", {"-Expect", "\"\""}, "holds no bytes"},
        SwitchError{"NegativeTimeout", {"-Timeout", "-5"}, "-Timeout -5: not a number"},
        SwitchError{"BadOutput", {"-Send", "\"A\"", "-Output", "binary"}, "-Output binary"},
        SwitchError{"MissingFile", {"-Script", "/nonexistent/x.vsk"}, "cannot read the script"},
        // A device or pipe could block the run or never end.
        SwitchError{"Device", {"-Script", "/dev/zero"}, "/dev/zero: not a regular file"},
        SwitchError{"Folder", {"-Script", "/tmp"}, "/tmp: not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected range is a start and a length in bytes within the message; {} means there is
// nothing to mask.
struct SecretCase {
    const char* name;
    QByteArray message;
    SecretRange secret;
};

class SecretsInSentStrings : public ::testing::TestWithParam<SecretCase> {};

// The commands that carry a password or PIN have that part masked; everything else shows as sent.
TEST_P(SecretsInSentStrings, AreFoundByTheirCommand) {
    EXPECT_EQ(Script::SecretIn(GetParam().message), GetParam().secret);
}

// The range covers the secret alone, without the command letters or the carriage return.
// "s3cretSETPASS" gives {0, 6} because the password stands before its command, while "S6083KL"
// gives {1, 4} because the PIN stands between S and KL. A bare "PW" has nothing in front of it, so
// its range is empty.
INSTANTIATE_TEST_SUITE_P(Script, SecretsInSentStrings,
                         ::testing::Values(SecretCase{"Password", "mulberryPW\r", {0, 8}},
                                           SecretCase{"PasswordNoCr", "mulberryPW", {0, 8}},
                                           SecretCase{"SetPass", "s3cretSETPASS\r", {0, 6}},
                                           SecretCase{"SmtpPassword", "abcSW", {0, 3}},
                                           SecretCase{"Pin", "S6083KL\r", {1, 4}},
                                           SecretCase{"MnemonicAlone", "PW\r", {}},
                                           SecretCase{"Version", "?V\r", {}}, SecretCase{"Play", "PL\r", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Expect text is custom-string syntax when it is that, and plain text otherwise.
TEST(ScriptSteps, ExpectTakesCustomStringsOrPlainText) {
    const ParsedScript parsed =
        Script::Parse("expect VeskSim\nexpect \"R\" h0D\nexpect 13\nexpect ok then\n", "t");
    ASSERT_FALSE(parsed.error) << parsed.error->Text().toStdString();
    ASSERT_EQ(parsed.steps.size(), 4u);
    EXPECT_EQ(parsed.steps[0].message, "VeskSim");
    EXPECT_EQ(parsed.steps[1].message, "R\r");
    // A bare number is custom-string syntax for one byte, so 13 is matched as a carriage return
    // and not as the characters 1 and 3.
    EXPECT_EQ(parsed.steps[2].message, "\r");
    // Unquoted words are not custom-string syntax, so the line falls back to plain text and keeps
    // its space.
    EXPECT_EQ(parsed.steps[3].message, "ok then");
}

// Mixes LF and CRLF line ends and starts with a UTF-8 byte order mark. The mark, the # line and
// the blank line yield no step, which leaves five.
TEST(ScriptSteps, EveryKindParses) {
    const ParsedScript parsed = Script::Parse("\xEF\xBB\xBF# header\r\n"
                                              "product Lantern HD\r\n"
                                              "serial /dev/ttyUSB0 38400\n"
                                              "serial /dev/ttyUSB1\n"
                                              "ethernet 127.0.0.1\n"
                                              "send \"1PL\" h0D\n"
                                              "\n",
                                              "t");
    ASSERT_FALSE(parsed.error) << parsed.error->Text().toStdString();
    ASSERT_EQ(parsed.steps.size(), 5u);
    EXPECT_EQ(parsed.steps[0].kind, Kind::Product);
    // The product name runs to the end of the line, space included, but without the carriage
    // return of the CRLF.
    EXPECT_EQ(parsed.steps[0].text, "Lantern HD");
    EXPECT_EQ(parsed.steps[1].text, "/dev/ttyUSB0");
    EXPECT_EQ(parsed.steps[1].rate, "38400");
    // The rate is kept as text, and a serial line without one leaves it empty rather than filling
    // in a default.
    EXPECT_EQ(parsed.steps[2].rate, "");
    EXPECT_EQ(parsed.steps[3].kind, Kind::Ethernet);
    EXPECT_EQ(parsed.steps[4].message, "1PL\r");
}

} // namespace
