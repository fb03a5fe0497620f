#pragma once

#include "settings/LogMode.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <variant>
#include <vector>

class SettingsStore;

/// How the terminal reaches one device: which product it is, and the values the connection dialog
/// edits ("Connection" on the main window). The initial values are the ones a key missing from the settings
/// gives, whether the file is absent or holds other keys only (the table in TerminalSettings.cpp reads and
/// writes them).
struct DeviceConnection {
    int product = 0;    ///< "Product": position in the sorted product list
    int connection = 0; ///< "Connection": 0 serial, 1 Ethernet, 2 USB
    QString protocol;   ///< "Protocol": display name of the protocol chosen for the kind in use
    /// "ComPort". A missing key leaves what the start-up probe found (empty when it found none).
    QString comPort;
    /// The rate a stored key without a usable "BaudRate" gives: every product's preselected rate, and
    /// the rate the line uses for any text it does not know.
    static constexpr const char* kDefaultBaudRate = "9600";
    QString baudRate = QString::fromLatin1(kDefaultBaudRate);   ///< "BaudRate"
    QString productIpAddress = QStringLiteral("192.168.0.254"); ///< "ProductIPAddress"
    /// "LocalUDPPort": the port the terminal binds and the one a product replies to.
    int localUdpPort = 2639;
    /// "ProductUDPPort": the port of the plain protocol, which nearly every product uses (and the one
    /// the first product's Ethernet entry gives on a first run).
    int productUdpPort = 2638;
    bool sendUnitAddress = false; ///< not kept
    int unitAddress = 1;          ///< not kept
    /// "SerialReconnect": reopen a lost port by itself when the same adapter (its stable name)
    /// returns. Written once it was turned off.
    bool serialReconnect = true;
};

/// The values the log dialog edits: the log's form, its memory bound and automatic logging to a file.
struct LogSettings {
    static constexpr int kDefaultLogLimitMiB = 64;
    static constexpr int kMinLogLimitMiB = 1;
    static constexpr int kMaxLogLimitMiB = 16384;
    int logLimitMiB = kDefaultLogLimitMiB; ///< "LogLimitMiB"
    bool autoLog = false;                  ///< "AutoLog": append the log to autoLogFile
    QString autoLogFile;                   ///< "AutoLogFile"
    int logMode = LogMixed;                ///< "LogMode"
    bool showTimeStamp = false;            ///< "ShowTimeStamp"
    bool showDetails = true;               ///< "ShowDetails"
    /// "ShowMilliseconds": time stamps as 14:05:09.123. Changes what the log file and Save Log
    /// hold, so it is off unless chosen.
    bool showMilliseconds = false;
};

/// The values the advanced dialog edits (not kept).
struct RepeatSettings {
    /// The shortest repeat period: a shorter one floods the line, and the platform's timer never fired
    /// faster.
    static constexpr int kMinRepeatPeriodMs = 10;
    static constexpr int kMaxRepeatPeriodMs = std::numeric_limits<int>::max();
    bool repeatEnabled = false;
    int repeatPeriodMs = 1000;
};

/// The value the update dialog edits (kept).
struct UpdateSettings {
    int checkUpdateOnLaunch = 1;
};

/// The main window's settings: those in KeptValues() are kept between runs, the others start every
/// run at their defaults. Grouped by the dialog that edits them: a dialog works on a copy of the
/// whole, and on OK its group is taken back in one assignment (settings.Connection() =
/// dialog.Result().Connection()).
struct TerminalSettings : DeviceConnection, LogSettings, RepeatSettings, UpdateSettings {
    QString customString; ///< "CustomString"
    /// "CustomStringAppendCR": the box's strings go out with a carriage return added.
    bool customStringAppendCr = false;
    /// Size in bytes of a stored "CustomString" too long to load (0 when none). That value is kept in
    /// the file until the box holds text of its own, so it is never lost unseen.
    int unloadedCustomStringBytes = 0;
    /// "RecentSerialUrls": the network serial ports used lately, newest first, separated by spaces;
    /// the connection dialog lists them beside the system's ports.
    QString recentSerialUrls;
    /// "LastSite": the site file open when the window last closed, opened again at the next start;
    /// empty when none was open.
    QString lastSite;
    /// "RecentSite1".."RecentSite4": the site files opened or saved last, newest first (File menu).
    static constexpr int kRecentSites = 4;
    QString recentSite1;
    QString recentSite2;
    QString recentSite3;
    QString recentSite4;
    /// The recent site files, newest first, without the empty ones.
    QStringList RecentSites() const;
    /// Keeps the first kRecentSites of files as the recent ones.
    void SetRecentSites(const QStringList& files);

    DeviceConnection& Connection() { return *this; }
    const DeviceConnection& Connection() const { return *this; }
    LogSettings& Log() { return *this; }
    const LogSettings& Log() const { return *this; }
    RepeatSettings& Repeat() { return *this; }
    const RepeatSettings& Repeat() const { return *this; }
    UpdateSettings& Update() { return *this; }
    const UpdateSettings& Update() const { return *this; }

    /// One kept value: its name in the file, the member it fills and the values it may take. A key
    /// that is missing, unreadable or outside low..high gives the member's initial value above (a
    /// flag holds 0 or 1). The table of them drives Load and Save.
    struct Kept {
        using Member =
            std::variant<int TerminalSettings::*, bool TerminalSettings::*, QString TerminalSettings::*>;
        /// A "high" bound that stands for the last position of the product list.
        static constexpr int kLastProduct = -1;
        const char* key;
        Member member;
        int low = std::numeric_limits<int>::min();
        int high = std::numeric_limits<int>::max();
        bool blankIsMissing = false;    ///< texts: one of spaces only counts as missing
        bool missingKeepsValue = false; ///< a missing key leaves what the member holds
        /// When set, the key is written only when this says so.
        bool (*writtenWhen)(const TerminalSettings&, const SettingsStore&) = nullptr;

        /// The upper bound for a product list of productCount entries.
        int HighFor(int productCount) const { return high == kLastProduct ? productCount - 1 : high; }
    };
    /// Every kept value, in the order Save writes them.
    static const std::vector<Kept>& KeptValues();

    /// Reads the kept values. Returns false, changing nothing, when the key does not exist.
    /// productCount bounds the "Product" position.
    bool Load(const SettingsStore& store, int productCount);
    /// Writes the kept values in their fixed order, all in one write of the file; false when the
    /// file could not be written (the values stay pending in the store for a retry).
    bool Save(SettingsStore& store) const;
    /// Whether the custom string is too long to be read back at the next start.
    bool CustomStringTooLongToKeep() const;
};

/// Where the main window stood and how its splitters were set when it last closed, so the next run
/// opens the same way. Kept beside the settings under names of their own; a value that is missing
/// or out of range leaves that part at the window's start-up layout.
struct WindowLayout {
    std::optional<QRect> geometry; ///< frame position and client size of the normal (not maximised) window
    bool maximized = false;
    QList<int> pageSplitter; ///< widths of the left column and the page sheet
    QList<int> logSplitter;  ///< heights of the page area and the custom-string and log area

    void Load(const SettingsStore& store);
    /// Writes only the parts that are known; failures are ignored.
    void Save(SettingsStore& store) const;

    /// The stored frame moved and shrunk to fit the available area of a screen that exists: the one
    /// it overlaps most, else the first (the primary). Areas empty: unchanged.
    static QRect FitToScreens(const QRect& stored, const QList<QRect>& availableAreas);
};
