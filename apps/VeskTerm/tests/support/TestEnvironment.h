#pragma once

#include <QString>

/// Prepares the process for tests before any Qt application exists: a private runtime folder and
/// a private settings file, so no test ever reads or writes the user's real settings.
void PrepareTestEnvironment();

/// A fresh settings file path inside the test run's temporary folder (the file does not exist).
QString FreshSettingsPath();
