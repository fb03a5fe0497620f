/*
 * Keeps asking after a failed settings write: each new attempt replaces the result, whose reason
 * goes into the next question.
 */
#include "session/SettingsRecovery.h"

#include "session/Prompter.h"

#include <QDir>

#include <cstdio>

QString FailedSaveText(const QString& filePath, const QString& reason) {
    // One arg call fills both places, so a "%2" inside the path is not replaced by the reason.
    return QStringLiteral("The settings could not be saved to %1: %2.\n\n"
                          "Retry, save them to another file, or discard this session's changes?")
        .arg(QDir::toNativeSeparators(filePath), reason);
}

SettingsSaveOutcome RecoverFailedSave(SettingsStore& store, Prompter& prompter,
                                      const SettingsStore::WriteResult& failed) {
    SettingsStore::WriteResult result = failed;
    QString file = store.FilePath();
    // A result that already tests true skips the question and returns Saved.
    while (!result) {
        // Shown by the prompter: a message box to a person, stderr and the log in an unattended run.
        const Prompter::Answer answer = prompter.Show({FailedSaveText(file, result.reason),
                                                       {},
                                                       Prompter::Buttons::RetrySaveElsewhereDiscard,
                                                       Prompter::Icon::Warning});
        if (answer == Prompter::Answer::Retry) {
            // An earlier attempt may have left another file's name here; Retry goes back to the
            // store's own.
            file = store.FilePath();
            result = store.Commit();
        } else if (answer == Prompter::Answer::SaveElsewhere) {
            const QString other =
                prompter.ChooseSaveFile(QStringLiteral("Save Settings As"), store.FilePath());
            // With no file chosen, file and result stay unchanged, so the same question returns.
            if (other.isEmpty())
                continue;
            // Set before the write, so a failure here is reported under this name.
            file = other;
            result = store.CommitTo(other);
            if (result) {
                std::fprintf(stderr,
                             "VeskTerm: the settings were saved to %s instead; start with "
                             "VESKTERM_SETTINGS naming that file to use them.\n",
                             qPrintable(QDir::toNativeSeparators(other)));
                return SettingsSaveOutcome::SavedElsewhere;
            }
        } else {
            // Any answer other than the two above lands here.
            store.DiscardPending();
            std::fprintf(stderr, "VeskTerm: this session's settings changes were not saved.\n");
            return SettingsSaveOutcome::Dropped;
        }
    }
    // Reached after a successful Commit; a successful CommitTo has already returned.
    return SettingsSaveOutcome::Saved;
}
