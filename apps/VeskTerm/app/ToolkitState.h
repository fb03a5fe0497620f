#pragma once

/// Keeps the toolkit from keeping state of its own between runs: Qt's file dialog writes its last
/// folder, history and view into ~/.config/QtProject.conf whatever the program's settings file is.
/// The user's settings of that kind (any QSettings made from a scope and an organisation rather
/// than from a file) now read as empty and are never written. Call once, before any dialog.
void KeepToolkitStateOut();
