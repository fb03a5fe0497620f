#pragma once

#include "terminal/LogRenderer.h"

#include <QString>

class SettingsStore;

/// The main window's settings: ten are kept between runs, the others start every run at their
/// defaults. Dialogs work on copies and hand them back on OK.
struct TerminalSettings {
    // Kept between runs, with the values a missing key gives.
    int product = 0; ///< position in the sorted product list
    int checkUpdateOnLaunch = 1;
    int connection = 0; ///< 0 serial, 1 Ethernet, 2 USB
    QString protocol;
    QString customString;
    QString comPort; ///< found by the start-up probe when the key is missing
    QString baudRate;
    QString productIpAddress = QStringLiteral("192.168.0.254");
    int localUdpPort = 2639;
    int productUdpPort = 2639;

    // Not kept.
    int logMode = LogMixed;
    bool showTimeStamp = false;
    bool showDetails = true;
    bool repeatEnabled = false;
    int repeatPeriodMs = 1000;
    bool sendUnitAddress = false;
    int unitAddress = 1;
    /// Size in bytes of a stored "CustomString" too long to load (0 when none). That value is kept in
    /// the file until the box holds text of its own, so it is never lost unseen.
    int unloadedCustomStringBytes = 0;

    /// Reads the ten kept values. Returns false, changing nothing, when the key does not exist.
    /// productCount bounds the "Product" position.
    bool Load(const SettingsStore& store, int productCount);
    /// Writes the ten values in their fixed order, all in one write of the file; false when the
    /// file could not be written (the values stay pending in the store for a retry).
    bool Save(SettingsStore& store) const;
    /// Whether the custom string is too long to be read back at the next start.
    bool CustomStringTooLongToKeep() const;
};
