/*
 * Checks how the switches that only ask for information are recognised and answered, first on the
 * parser alone and then on the real program. The parameterised cases pass token lists straight to
 * FindInformationRequest, with no process started. The other tests go through RunProgram, which
 * starts the binary on a new settings file, waits for it to end and returns its status, both
 * output streams and whether that file changed. An answered request must leave the file and stderr
 * untouched, while a run of the terminal shows itself in both.
 */
#include "app/VeskTermApp.h"
#include "session/CommandLine.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {

struct RequestCase {
    const char* name;
    QStringList tokens;
    InformationRequest expected;
};

class InformationRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(InformationRequests, AreFoundWhereASwitchMayStand) {
    EXPECT_EQ(FindInformationRequest(GetParam().tokens), GetParam().expected);
}

// The tokens are judged by position. In AfterSwitches, -Exit and -SendPCTime take no argument, so
// --version stands as a switch; in PortNamedLikeIt the same word directly follows -Serial and is
// used up as its argument. The last parameter turns each name into part of the test's name, so
// names must be unique and hold no blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, InformationRequests,
    ::testing::Values(
        RequestCase{"None", {"-Product", "Cinder", "-Exit"}, InformationRequest::None},
        RequestCase{"Help", {"--help"}, InformationRequest::Help},
        RequestCase{"Version", {"--version"}, InformationRequest::Version},
        RequestCase{"AfterSwitches", {"-Exit", "-SendPCTime", "--version"}, InformationRequest::Version},
        RequestCase{"FirstWins", {"--version", "--help"}, InformationRequest::Version},
        // An argument is never a switch, as for every other switch.
        RequestCase{"ProductNamedLikeIt", {"-Product", "--help", "-Exit"}, InformationRequest::None},
        RequestCase{"PortNamedLikeIt", {"-Serial", "--version"}, InformationRequest::None},
        RequestCase{"AddressThenHelp", {"-Ethernet", "127.0.0.1", "--help"}, InformationRequest::Help},
        // Switches are exact, letter case included.
        RequestCase{"OtherSpellings", {"-help", "--Help", "-version", "-h", "-V"}, InformationRequest::None}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProgramRun {
    // Stays -1 when the program did not end by itself, so a caller expecting status 0 fails too.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool settingsWritten = false;
};

// A file that can't be opened reads as empty, the same as an empty one.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real program, with no display, its own settings file (a local UDP port of the system's
// choosing) and no serial port to probe.
ProgramRun RunProgram(const QStringList& arguments) {
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    StoreAnyLocalPort(settings);
    // Taken after the port is stored; earlier, the test's own write would count as a change by the
    // program.
    const QByteArray stored = Contents(settings);
    const QProcessEnvironment env = JobEnvironment(home.path(), settings);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VESKTERM_BINARY), arguments);
    ProgramRun run;
    if (!program.waitForStarted() || !program.waitForFinished(15000)) {
        program.kill();
        // Waits for the killed process to be gone before the QProcess and the temporary folder are
        // destroyed.
        program.waitForFinished();
        // FAIL() and the ASSERT macros return without a value, so they can't be used in a function
        // that returns a result.
        ADD_FAILURE() << "the program did not end by itself";
        return run;
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    run.exitCode = program.exitCode();
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    // Compares bytes: a save that writes identical contents goes unnoticed, and a file that has
    // vanished counts as written.
    run.settingsWritten = Contents(settings) != stored;
    return run;
}

TEST(InformationSwitches, VersionPrintsTheVersionAndStartsNothing) {
    // The second list puts --version between switches that would otherwise act, so it must win
    // over both neighbours.
    for (const QStringList& arguments :
         {QStringList{"--version"}, QStringList{"-Exit", "--version", "-SendPCTime"}}) {
        const ProgramRun run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, (ProgramVersionText() + u'\n').toUtf8());
        EXPECT_EQ(run.err, "");            // no window, not even the headless notice
        EXPECT_FALSE(run.settingsWritten); // the terminal never ran
    }
}

TEST(InformationSwitches, HelpPrintsTheCommandLineAndStartsNothing) {
    const ProgramRun run = RunProgram({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: VeskTerm [-Product NAME] [-Serial PORT] [-Ethernet ADDRESS] "
                                   "[-SendPCTime] [-SendPCDate] [-Exit]\n"))
        << run.out.toStdString();
    // The line break and two blanks tie each match to the start of an entry in the list; "[-Exit]"
    // in the usage line doesn't count.
    for (const char* option :
         {"-Product NAME", "-Serial PORT", "-Ethernet ADDRESS", "-SendPCTime", "-SendPCDate", "-Exit",
          "--help", "--version", "--list-products", "--list-ports", "-Send STRING", "-Expect TEXT",
          "-Timeout MS", "-Wait MS", "-Script FILE", "-Quiet", "-Output MODE"})
        EXPECT_TRUE(run.out.contains(QByteArray("\n  ") + option)) << option;
    // The exit status table says what the program returns.
    const std::pair<int, const char*> statuses[] = {
        {CVeskTermApp::kExitEverythingSent, "everything was sent"},
        {CVeskTermApp::kExitSettingsNotSaved, "the settings could not be saved to their file"},
        {CVeskTermApp::kExitCommandLineError, "command-line error (\"Command Line Error\")"},
        {CVeskTermApp::kExitNotSent, "a connection could not be used or a message was not sent"},
        {CVeskTermApp::kExitExpectTimedOut, "an expected reply did not come in time"},
    };
    // The numbers come from the program's own constants, so changing one without the help text
    // fails here.
    for (const auto& [status, meaning] : statuses)
        EXPECT_TRUE(run.out.contains(QStringLiteral("\n  %1  %2").arg(status).arg(meaning).toUtf8()))
            << meaning;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.settingsWritten);
}

// "--help" as the argument of -Product is a product name, as before: the terminal runs and -Exit ends it.
// No product has that name, which is a command-line error.
TEST(InformationSwitches, AsASwitchesArgumentTheyAreNotAnswered) {
    const ProgramRun run = RunProgram({"-Product", "--help", "-Exit"});
    EXPECT_EQ(run.exitCode, CVeskTermApp::kExitCommandLineError);
    EXPECT_TRUE(run.err.contains("-Product --help: no product is called \"--help\""))
        << run.err.toStdString();
    // No usage text on stdout, the notice on stderr and a changed settings file together show that
    // the terminal ran instead of answering.
    EXPECT_FALSE(run.out.contains("Usage"));
    EXPECT_TRUE(run.err.contains("no display"));
    EXPECT_TRUE(run.settingsWritten);
}

} // namespace
