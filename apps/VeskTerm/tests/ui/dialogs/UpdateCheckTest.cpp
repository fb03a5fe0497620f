/*
 * Runs the update check against small shell scripts written into a temporary updater folder, so
 * that real child processes supply the exit codes, delays and crashes. UpdateCheck starts the
 * checker, turns its exit code into an Outcome, shows a message through the scripted prompter
 * where the variant calls for one, and reports the end through its Finished signal. The scripts
 * leave marker files behind, and the tests read these to learn whether a program ran and how. The
 * last tests put the Update dialog on top of the same check. The waits depend on a running Qt
 * event loop.
 */
#include "DialogTestHelpers.h"

#include "dialogs/UpdateDlg.h"
#include "session/UpdateCheck.h"
#include "support/ProgramRun.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace std::chrono_literals;

namespace {

// These texts are compared in full with what the prompter recorded, so a change of wording in the
// program must be made here too.
const QString kAvailable = QStringLiteral("A new update is available! Do you want to update now?");
const QString kUpToDate = QStringLiteral("Your Vesk Terminal software is up to date");
const QString kNoConnection = QStringLiteral("Can not check for updates. No internet connection was found.");

using Outcome = UpdateCheck::Outcome;
using Variant = UpdateCheck::Variant;

/// Runs one check to its end and returns its outcome.
Outcome RunCheck(UpdateCheck& check, Variant variant) {
    // The spy must exist before Start, because a check can finish inside that call, as it may when
    // the programs are missing.
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    EXPECT_TRUE(check.Start(variant));
    // wait() looks only for a new emission. If Finished has already come, waiting would use up the
    // full ten seconds and then fail.
    if (finished.isEmpty()) {
        EXPECT_TRUE(finished.wait(10000));
    }
    // One check reports its end once, not twice, whichever way it ends.
    EXPECT_EQ(finished.size(), 1);
    // The outcome travels as the signal's first argument. The fallback avoids calling first() on
    // an empty list after a timeout, which has already been recorded as a failure.
    return finished.isEmpty() ? Outcome::UnknownAnswer : finished.first().first().value<Outcome>();
}

// One checker exit code, where the check was started from, and the outcome and message boxes that
// must follow; an empty list means that nothing is shown.
struct ExitCase {
    int exitCode;
    Variant variant;
    Outcome outcome;
    QStringList messages;
};

// Names the row in a failure report by its exit code and its origin.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << "exit " << c.exitCode << (c.variant == Variant::StartUp ? " at start-up" : " from the dialog");
}

class CheckerExitTest : public ::testing::TestWithParam<ExitCase> {};

// The updater script is present in every row because the check does not even run the checker
// without it.
TEST_P(CheckerExitTest, ExitCodeDecidesTheMessage) {
    const ExitCase& c = GetParam();
    UpdaterFolder folder;
    folder.WriteChecker(c.exitCode);
    folder.WriteUpdater();
    ScriptedPrompter prompter;
    // The answer is needed only by the rows with exit code 1, which ask a question. No keeps the
    // updater from being started.
    prompter.Script({Prompter::Answer::No});
    UpdateCheck check(folder.programFolder(), prompter);

    EXPECT_EQ(RunCheck(check, c.variant), c.outcome);
    EXPECT_EQ(prompter.Texts(), c.messages);
    if (c.outcome == Outcome::UpdateAvailable) {
        EXPECT_EQ(prompter.Prompts().first().buttons, Prompter::Buttons::YesNo);
        EXPECT_EQ(prompter.Prompts().first().icon, Prompter::Icon::Question);
    }
    // The checker was asked the question, from inside its own folder.
    EXPECT_EQ(folder.Read(QStringLiteral("checker-args")), QByteArray("-checkforupdates"));
    // Both sides are made canonical because a temporary folder may be reached through a symbolic
    // link, and the shell may then report another spelling of the same place.
    EXPECT_EQ(QDir(QString::fromLocal8Bit(folder.Read(QStringLiteral("checker-pwd")))).canonicalPath(),
              QDir(folder.updaterFolder()).canonicalPath());
    EXPECT_FALSE(check.UpdaterStarted());
    EXPECT_FALSE(check.IsRunning());
}

// Codes 0 and 2 give a message from the dialog but stay silent at start-up, where the user did not
// ask. Code 1 puts the question in both variants. Code 3 has no meaning to the check and ends
// without a message.
INSTANTIATE_TEST_SUITE_P(
    Codes, CheckerExitTest,
    ::testing::Values(ExitCase{0, Variant::Dialog, Outcome::NoConnection, {kNoConnection}},
                      ExitCase{1, Variant::Dialog, Outcome::UpdateAvailable, {kAvailable}},
                      ExitCase{2, Variant::Dialog, Outcome::UpToDate, {kUpToDate}},
                      ExitCase{3, Variant::Dialog, Outcome::UnknownAnswer, {}},
                      ExitCase{0, Variant::StartUp, Outcome::NoConnection, {}},
                      ExitCase{1, Variant::StartUp, Outcome::UpdateAvailable, {kAvailable}},
                      ExitCase{2, Variant::StartUp, Outcome::UpToDate, {}}));

TEST(UpdateCheck, YesStartsTheUpdaterInItsFolderWithoutWaiting) {
    // The question can come from either variant, and Yes must lead to the updater in both.
    for (Variant variant : {Variant::Dialog, Variant::StartUp}) {
        UpdaterFolder folder;
        folder.WriteChecker(1);
        folder.WriteUpdater();
        ScriptedPrompter prompter;
        prompter.Script({Prompter::Answer::Yes});
        UpdateCheck check(folder.programFolder(), prompter);
        EXPECT_EQ(RunCheck(check, variant), Outcome::UpdateAvailable);
        EXPECT_TRUE(check.UpdaterStarted());
        const QString marker = folder.File(QStringLiteral("updater-started"));
        // The updater runs on its own after the check is over, so its marker has to be polled for.
        // The size is tested as well because a shell redirection creates the file before anything
        // is written to it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker) && QFile(marker).size() > 0; }, 5000));
        EXPECT_EQ(folder.Read(QStringLiteral("updater-started")), QByteArray("0")); // no arguments
    }
}

TEST(UpdateCheck, NoStartsNothing) {
    UpdaterFolder folder;
    folder.WriteChecker(1);
    folder.WriteUpdater();
    ScriptedPrompter prompter;
    prompter.Script({Prompter::Answer::No});
    UpdateCheck check(folder.programFolder(), prompter);
    EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::UpdateAvailable);
    // That something does not happen cannot be waited for, so this gives a wrongly started updater
    // time to leave its marker.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("updater-started"))));
    EXPECT_FALSE(check.UpdaterStarted());
}

// Both programs must be present before either is used. Each block leaves out a different part and
// expects the same outcome with no message, even for the Dialog variant.
TEST(UpdateCheck, MissingProgramsEndTheCheckSilently) {
    {
        QTemporaryDir empty; // no updater folder at all
        ScriptedPrompter prompter;
        UpdateCheck check(empty.path(), prompter);
        EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::MissingFiles);
        EXPECT_TRUE(prompter.Texts().isEmpty());
    }
    {
        UpdaterFolder folder; // checker without updater: the checker is not even run
        folder.WriteChecker(2);
        ScriptedPrompter prompter;
        UpdateCheck check(folder.programFolder(), prompter);
        EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::MissingFiles);
        EXPECT_TRUE(prompter.Texts().isEmpty());
        // The checker script records its arguments when it runs, so a missing record means that it
        // was not started.
        EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("checker-args"))));
    }
    {
        UpdaterFolder folder; // updater without checker
        folder.WriteUpdater();
        ScriptedPrompter prompter;
        UpdateCheck check(folder.programFolder(), prompter);
        EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::MissingFiles);
        EXPECT_TRUE(prompter.Texts().isEmpty());
    }
}

// A relative path such as updater/uptr_check would be resolved against the working folder. The
// test moves there on purpose, where working scripts would be found, and expects an empty or "."
// program folder to count as missing files.
TEST(UpdateCheck, UnknownProgramFolderNeverRunsProgramsOfTheWorkingFolder) {
    UpdaterFolder folder;
    folder.WriteChecker(2);
    folder.WriteUpdater();
    const QString saved = QDir::currentPath();
    // Fatal on failure, because without the move the test would pass without proving anything.
    ASSERT_TRUE(QDir::setCurrent(folder.programFolder()));
    for (const QString& programFolder : {QString(), QStringLiteral(".")}) {
        ScriptedPrompter prompter;
        UpdateCheck check(programFolder, prompter);
        EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::MissingFiles);
        EXPECT_TRUE(prompter.Texts().isEmpty());
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(saved);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("checker-args"))));
}

TEST(UpdateCheck, CheckerThatCannotRunEndsTheCheckSilently) {
    UpdaterFolder folder;
    // The file exists, so the check gets past its search for missing files, but without the
    // execute permission the process cannot start. That is why the outcome differs from
    // MissingFiles.
    folder.WriteScript(QStringLiteral("uptr_check"), "exit 2", /*executable=*/false);
    folder.WriteUpdater();
    ScriptedPrompter prompter;
    UpdateCheck check(folder.programFolder(), prompter);
    EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::FailedToStart);
    EXPECT_TRUE(prompter.Texts().isEmpty());
}

TEST(UpdateCheck, CrashedCheckerEndsTheCheckSilently) {
    UpdaterFolder folder;
    // The shell kills itself with a signal, so there is no proper exit code to read. The outcome
    // is the same as for a code the check does not know.
    folder.WriteChecker("kill -9 $$");
    folder.WriteUpdater();
    ScriptedPrompter prompter;
    UpdateCheck check(folder.programFolder(), prompter);
    EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::UnknownAnswer);
    EXPECT_TRUE(prompter.Texts().isEmpty());
}

TEST(UpdateCheck, SlowCheckerIsKilledAtTheLimitAndNothingIsShown) {
    UpdaterFolder folder;
    // Would answer "update available" if it were waited for.
    folder.WriteChecker("echo $$ > checker-pid\nexec sleep 30");
    folder.WriteUpdater();
    ScriptedPrompter prompter;
    UpdateCheck check(folder.programFolder(), prompter);
    // Shortens the default limit so that the test does not take ten seconds.
    check.SetCheckerTimeout(400ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunCheck(check, Variant::Dialog), Outcome::TimedOut);
    // The lower bound is a little under 400 ms to allow for timer tolerance. The upper one is far
    // below the 30 seconds of sleep, so passing it shows that the checker was not waited for.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(prompter.Texts().isEmpty());
    const pid_t pid = folder.Read(QStringLiteral("checker-pid")).toInt();
    // An unreadable number becomes 0, and kill() would take 0 as the caller's own process group.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. A killed child that has not
    // been collected still counts as existing, so ESRCH also shows that the check has reaped it.
    EXPECT_EQ(::kill(pid, 0), -1) << "the checker still runs";
    EXPECT_EQ(errno, ESRCH);
}

TEST(UpdateCheck, WaitsTheFullTenSecondsByDefault) {
    ScriptedPrompter prompter;
    // The folder need not exist, as only the limit is read and no check is started.
    UpdateCheck check(QStringLiteral("/nonexistent"), prompter);
    EXPECT_EQ(check.CheckerTimeout(), 10000ms);
}

TEST(UpdateCheck, StartReturnsAtOnceAndAllowsOneCheckAtATime) {
    UpdaterFolder folder;
    folder.WriteChecker("sleep 1\nexit 2");
    folder.WriteUpdater();
    ScriptedPrompter prompter;
    UpdateCheck check(folder.programFolder(), prompter);
    // RunCheck is not used here because the test has to look at the state between Start and
    // Finished.
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    ASSERT_TRUE(check.Start(Variant::Dialog));
    // The checker takes a second: a Start that waited for it would return with the check over.
    EXPECT_TRUE(check.IsRunning()) << "the window would freeze";
    EXPECT_EQ(finished.count(), 0);
    // A second Start during a running check is refused through its return value, and the single
    // message below shows that it was not queued either.
    EXPECT_FALSE(check.Start(Variant::Dialog));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(prompter.Texts(), QStringList{kUpToDate});
}

// The paths are worked out from the program folder alone, so this needs no files on disk.
TEST(UpdateCheck, PathsAreInTheUpdaterFolderBesideTheProgram) {
    ScriptedPrompter prompter;
    UpdateCheck check(QStringLiteral("/opt/vesk"), prompter);
    EXPECT_EQ(check.UpdaterFolder(), QStringLiteral("/opt/vesk/updater"));
    EXPECT_EQ(check.CheckerPath(), QStringLiteral("/opt/vesk/updater/uptr_check"));
    EXPECT_EQ(check.UpdaterPath(), QStringLiteral("/opt/vesk/updater/updater"));
}

// --- the Update dialog ---

TEST(UpdateDlg, CheckButtonRunsTheCheckWithEveryAnswerShown) {
    UpdaterFolder folder;
    folder.WriteChecker(2);
    folder.WriteUpdater();
    ScriptedPrompter prompter;
    // The dialog works on this check by reference, so the check is created first and outlives it.
    UpdateCheck check(folder.programFolder(), prompter);
    UpdateDlg dialog(TerminalSettings{}, check);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update Vesk Terminal"));
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    auto* button = Child<QPushButton>(dialog, "checkForUpdates");
    Click(button);
    // The button is locked while the checker runs, which keeps the user from asking for a second
    // check.
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(finished.wait(10000));
    // Exit code 2 is silent at start-up, so this message shows that the button uses the Dialog
    // variant.
    EXPECT_EQ(prompter.Texts(), QStringList{kUpToDate});
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
}

TEST(UpdateDlg, WithoutUpdaterFolderTheButtonDoesNothingVisible) {
    QTemporaryDir empty;
    ScriptedPrompter prompter;
    UpdateCheck check(empty.path(), prompter);
    UpdateDlg dialog(TerminalSettings{}, check);
    dialog.show();
    Click(Child<QPushButton>(dialog, "checkForUpdates"));
    EXPECT_TRUE(prompter.Texts().isEmpty());
    // The button is usable again right after the click, with no wait: a check without programs is
    // over at once and must not leave it locked.
    EXPECT_TRUE(Child<QPushButton>(dialog, "checkForUpdates")->isEnabled());
}

TEST(UpdateDlg, OkKeepsTheStartUpChoiceAndEscapeDiscardsIt) {
    ScriptedPrompter prompter;
    UpdateCheck check(QStringLiteral("/nonexistent"), prompter);
    {
        UpdateDlg dialog(TerminalSettings{}, check); // checkUpdateOnLaunch 1
        dialog.show();
        auto* box = Child<QCheckBox>(dialog, "checkForUpdatesOnStartup");
        EXPECT_TRUE(box->isChecked());
        Click(box);
        Click(Child<QPushButton>(dialog, "oK"));
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // The setting is a number, 0 or 1, not a bool.
        EXPECT_EQ(dialog.Result().checkUpdateOnLaunch, 0);
    }
    {
        // The opposite direction: a stored 0 opens unticked, and ticking it hands back 1.
        TerminalSettings off;
        off.checkUpdateOnLaunch = 0;
        UpdateDlg dialog(off, check);
        dialog.show();
        auto* box = Child<QCheckBox>(dialog, "checkForUpdatesOnStartup");
        EXPECT_FALSE(box->isChecked());
        Click(box);
        Click(Child<QPushButton>(dialog, "oK"));
        EXPECT_EQ(dialog.Result().checkUpdateOnLaunch, 1);
    }
    {
        UpdateDlg dialog(TerminalSettings{}, check);
        dialog.show();
        Click(Child<QCheckBox>(dialog, "checkForUpdatesOnStartup"));
        // The box was changed before Escape, so there is a choice to discard. Since the dialog has
        // no Cancel button, Escape is the way of rejecting it that is tested.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("cancel")), nullptr); // no Cancel button
    }
}

} // namespace
