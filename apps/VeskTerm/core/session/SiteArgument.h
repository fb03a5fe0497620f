#pragma once

#include <QStringList>

/// A file alone on the command line, as a desktop gives a double-clicked site file ("VeskTerm %f"),
/// reads as "-Site FILE"; any other command line comes back as it is.
QStringList SiteFileArgumentAsSwitch(const QStringList& tokens);
