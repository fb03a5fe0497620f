#pragma once

#include <QStringList>

/// Whether a command line with -Site runs without the window: every one does but "-Site FILE" alone
/// with a display, which the window opens (as it opens a site file given alone, a double-click).
bool SiteRunIsUnattended(const QStringList& tokens);

/// Runs a site from the command line without a window: opens the site (it sends nothing), runs the
/// clock switches and the scripted steps against the devices they name, then watches until a signal
/// when -Watch asks. Failures go to stderr, each named by its device ("Foyer sign: …"); the others still
/// get their commands. Returns the exit status (CVeskTermApp's). Saves nothing: neither the settings nor
/// the site file.
int RunSiteFromCommandLine(const QStringList& tokens);

/// --list-devices: the site's devices, one a line ("NAME<TAB>PRODUCT<TAB>CONNECTION"), on stdout; the
/// file's problems on stderr. 0, or 2 when no site file was given or it could not be read.
int ListSiteDevices(const QStringList& tokens);
