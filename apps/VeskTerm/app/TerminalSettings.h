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

    // Kept between runs as well, after the ten (read by Load, written by Save): the log's memory bound
    // and automatic logging to a file, from the log dialog.
    static constexpr int kDefaultLogLimitMiB = 64;
    static constexpr int kMinLogLimitMiB = 1;
    static constexpr int kMaxLogLimitMiB = 16384;
    int logLimitMiB = kDefaultLogLimitMiB; ///< "LogLimitMiB"
    bool autoLog = false;                  ///< "AutoLog": append the log to autoLogFile
    QString autoLogFile;                   ///< "AutoLogFile"

    // Not kept.
    int logMode = LogMixed;
    bool showTimeStamp = false;
    bool showDetails = true;
    bool repeatEnabled = false;
    int repeatPeriodMs = 1000;
    bool sendUnitAddress = false;
    int unitAddress = 1;

    /// Reads the ten kept values. Returns false, changing nothing, when the key does not exist.
    /// productCount bounds the "Product" position.
    bool Load(const SettingsStore& store, int productCount);
    /// Writes the ten values in their fixed order; failures are ignored.
    void Save(SettingsStore& store) const;

private:
    void LoadLogValues(const SettingsStore& store);
};
