/*
 * These tests drive RecoverFailedSave, which takes a store whose save has failed, asks a prompter
 * what to do and acts on the answer until the values are saved or dropped. FailingSave supplies
 * the store with its values still pending, plus the failed result that the first question quotes.
 * A scripted prompter plays a user's answers, while UnattendedPrompter gives its own and logs a
 * line for each. Where a save succeeds, a second store opened on the resulting file checks what
 * reached the disk.
 */
#include "session/SettingsRecovery.h"
#include "session/UnattendedPrompter.h"
#include "support/RecordingLog.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Answer = Prompter::Answer;

/// A store whose file cannot be written, root included: a folder has come where the file should be
/// since the store read it.
struct FailingSave {
    FailingSave() : folder(FreshSettingsPath() + ".d"), path(folder + "/VeskTerm.conf") {
        // The store has to exist before the folder does. Had it found a folder at its path on
        // opening, it would treat the path as unusable and keep writes in memory while reporting
        // success, so there would be no failure to recover from.
        store = std::make_unique<SettingsStore>(path);
        QDir().mkpath(path);
        // The batch turns three values into one write, so a single result describes the failure
        // and all three stay pending for the recovery.
        store->BeginBatch();
        store->WriteString("ComPort", "/dev/ttyUSB1");
        store->WriteString("CustStringName1", "Version");
        store->WriteString("CustString1", "\"?V\" h0D");
        failed = store->EndBatch();
    }
    // Must stay declared before path: members are initialised in declaration order, and path is
    // built from folder.
    QString folder;
    QString path;
    std::unique_ptr<SettingsStore> store;
    SettingsStore::WriteResult failed;
};

void ExpectSavedIn(const QString& path) {
    SettingsStore saved(path);
    EXPECT_EQ(saved.ReadString("ComPort"), "/dev/ttyUSB1");
    EXPECT_EQ(saved.ReadString("CustStringName1"), "Version");
    EXPECT_EQ(saved.ReadString("CustString1"), "\"?V\" h0D");
}

} // namespace

TEST(SettingsRecovery, TheQuestionNamesTheFileAndTheReasonAndOffersThreeWays) {
    FailingSave save;
    ASSERT_FALSE(save.failed.ok);
    ScriptedPrompter prompter;
    prompter.Script({Answer::Discard});
    EXPECT_EQ(RecoverFailedSave(*save.store, prompter, save.failed), SettingsSaveOutcome::Dropped);
    // Fatal on a mismatch, because the next statement indexes the list.
    ASSERT_EQ(prompter.Prompts().size(), 1);
    const Prompter::Prompt& prompt = prompter.Prompts()[0];
    EXPECT_EQ(prompt.buttons, Prompter::Buttons::RetrySaveElsewhereDiscard);
    EXPECT_EQ(prompt.icon, Prompter::Icon::Warning);
    EXPECT_TRUE(prompt.text.contains(QDir::toNativeSeparators(save.path)));
    EXPECT_TRUE(prompt.text.contains(save.failed.reason));
    EXPECT_FALSE(save.store->HasPendingWrites()) << "only a Discard answer drops the changes";
}

TEST(SettingsRecovery, RetryAfterTheFaultIsMendedSavesInTheFile) {
    FailingSave save;
    ScriptedPrompter prompter;
    // The first retry meets the same fault; before the second the user moves the folder away.
    prompter.Script({Answer::Retry, Answer::Retry});
    // The list already includes the prompt being shown, so a size of 2 means the second question
    // is up. Removing the folder then lets the second Retry succeed; rmdir works because the
    // folder is empty.
    prompter.OnShow([&](const Prompter::Prompt&) {
        if (prompter.Prompts().size() == 2)
            QDir().rmdir(save.path);
    });
    EXPECT_EQ(RecoverFailedSave(*save.store, prompter, save.failed), SettingsSaveOutcome::Saved);
    EXPECT_EQ(prompter.Prompts().size(), 2);
    ExpectSavedIn(save.path);
}

TEST(SettingsRecovery, SaveElsewhereWritesTheValuesToTheChosenFile) {
    FailingSave save;
    ScriptedPrompter prompter;
    const QString elsewhere = FreshSettingsPath();
    // No file chosen the first time: the question comes again; then an unwritable choice; then a good one.
    prompter.Script({Answer::SaveElsewhere, Answer::SaveElsewhere, Answer::SaveElsewhere});
    // The settings path is itself a folder here, so a regular file can be made inside it. A choice
    // below that file can then never be written.
    QFile blocker(save.folder + "/VeskTerm.conf/inner");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder would be needed
    blocker.close();
    // One entry for each SaveElsewhere answer; the empty name stands for a file dialog closed
    // without a choice.
    prompter.ScriptFiles({QString(), save.folder + "/VeskTerm.conf/inner/x.conf", elsewhere});
    EXPECT_EQ(RecoverFailedSave(*save.store, prompter, save.failed), SettingsSaveOutcome::SavedElsewhere);
    EXPECT_EQ(prompter.FileRequests(), 3);
    ASSERT_EQ(prompter.Prompts().size(), 3);
    // The third question follows the failed second choice, so it must give that choice's reason
    // rather than the one from the original save.
    EXPECT_TRUE(prompter.Prompts()[2].text.contains("inner is not a folder"))
        << prompter.Prompts()[2].text.toStdString();
    ExpectSavedIn(elsewhere);
    EXPECT_EQ(save.store->FilePath(), elsewhere);
}

TEST(SettingsRecovery, AnUnattendedRunSavesToATemporaryFileAndSaysWhere) {
    FailingSave save;
    UnattendedPrompter prompter;
    RecordingLog log;
    prompter.SetLog(&log);
    EXPECT_EQ(RecoverFailedSave(*save.store, prompter, save.failed), SettingsSaveOutcome::SavedElsewhere);
    // A successful save elsewhere moves the store to the new file, which is how the test learns
    // the rescue file's name.
    const QString rescue = save.store->FilePath();
    EXPECT_NE(rescue, save.path);
    EXPECT_TRUE(rescue.startsWith(QDir::tempPath()));
    ExpectSavedIn(rescue);
    EXPECT_TRUE(log.All().contains(QDir::toNativeSeparators(save.path).toUtf8()));
    EXPECT_TRUE(QFile::permissions(rescue) & QFile::ReadOwner);
    EXPECT_FALSE(QFile::permissions(rescue) & QFile::ReadOther) << "settings stay private";
    // The rescue file lies in the temporary folder, so the test removes it itself.
    QFile::remove(rescue);
}

TEST(UnattendedPrompterTest, EveryPromptIsALineAndTheAnswerThatChangesNothing) {
    struct Case {
        Prompter::Buttons buttons;
        Answer answer;
        const char* line;
    };
    const Case cases[] = {
        {Prompter::Buttons::Ok, Answer::Ok, "Failed to open UDP Port"},
        {Prompter::Buttons::OkCancel, Answer::Cancel,
         "Failed to open UDP Port (Not asked in an unattended run: answered Cancel.)"},
        {Prompter::Buttons::YesNo, Answer::No,
         "Failed to open UDP Port (Not asked in an unattended run: answered No.)"},
    };
    for (const Case& c : cases) {
        // A new prompter and log for each row keep the exact comparison of the whole log free of
        // earlier rows' lines.
        UnattendedPrompter prompter;
        RecordingLog log;
        prompter.SetLog(&log);
        EXPECT_EQ(prompter.Show({"Failed to open UDP Port", {}, c.buttons, Prompter::Icon::None}), c.answer);
        EXPECT_EQ(log.All(), QByteArray(c.line) + "\r\n");
        ASSERT_EQ(log.entries.size(), 1);
        EXPECT_FALSE(log.entries[0].isData);
    }
    // A failed save: another file once, then the changes are given up rather than asked about for ever.
    UnattendedPrompter prompter;
    const Prompter::Prompt failed{"The settings could not be saved to x: y.\n\nRetry, save them elsewhere?",
                                  {},
                                  Prompter::Buttons::RetrySaveElsewhereDiscard,
                                  Prompter::Icon::Warning};
    // The same prompt gets a different answer the second time because the prompter remembers that
    // it has already offered another file; both calls must go to one instance.
    EXPECT_EQ(prompter.Show(failed), Answer::SaveElsewhere);
    EXPECT_EQ(prompter.Show(failed), Answer::Discard);
    // The line keeps the text up to the blank line and leaves out the question after it, which
    // nobody is there to answer.
    EXPECT_EQ(UnattendedPrompter::Line(failed, Answer::Discard),
              "The settings could not be saved to x: y. (Unattended run: the changes are dropped.)");
}

// The rescue file cannot be made either (the temporary folder is unusable): the line that drops the
// changes says why, besides why the settings file failed.
TEST(SettingsRecovery, AnUnattendedRunThatCannotRescueSaysWhy) {
    FailingSave save;
    // With a regular file as its parent, the temporary folder named below can be neither used nor
    // created, even by root.
    const QString blocker = FreshSettingsPath() + ".tmp-is-a-file";
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", (blocker + "/tmp").toLocal8Bit());
    UnattendedPrompter prompter;
    RecordingLog log;
    prompter.SetLog(&log);
    // The first answer is to save elsewhere; when no rescue file can be made, the second answer is
    // Discard, hence Dropped. The outcome is held in a variable so that TMPDIR is put back before
    // anything is checked.
    const SettingsSaveOutcome outcome = RecoverFailedSave(*save.store, prompter, save.failed);
    qputenv("TMPDIR", oldTmp);
    EXPECT_EQ(outcome, SettingsSaveOutcome::Dropped);
    const QString all = QString::fromUtf8(log.All());
    EXPECT_TRUE(all.contains("no file could be made in the temporary folder " +
                             QDir::toNativeSeparators(blocker + "/tmp")))
        << all.toStdString();
    EXPECT_TRUE(all.contains("the changes are dropped")) << all.toStdString();
}
