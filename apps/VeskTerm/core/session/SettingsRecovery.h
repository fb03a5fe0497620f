#pragma once

#include "settings/SettingsStore.h"

class Prompter;

/// How a save of the settings ended.
enum class SettingsSaveOutcome {
    Saved,          ///< in the settings file
    SavedElsewhere, ///< in another file, chosen after the settings file failed
    Dropped,        ///< not saved: the changes were given up
};

/// After a failed write of the settings (failed holds why): tells the user which file and why, on
/// stderr too, and offers to try again, to save to another file, or to drop the changes. Asks again
/// until one of them has happened; nothing is dropped without that answer.
SettingsSaveOutcome RecoverFailedSave(SettingsStore& store, Prompter& prompter,
                                      const SettingsStore::WriteResult& failed);

/// The text of the question after a failed save.
QString FailedSaveText(const QString& filePath, const QString& reason);
