#pragma once

#include "wire/PageCommand.h"

#include <QString>

#include <optional>
#include <vector>

class PcClockInfo;
class ProductInfo;
struct TimeZoneFacts;

/// The Date/Time page's commands as plain functions of its field values, the PC's clock and what
/// the product has.
namespace SchedCommands {

/// What of the product the page's commands and enabling look at.
struct ProductFacts {
    bool keywordThenValue = false; ///< the utility box: Set Time/Date is a keyword, a pause, the value
    bool ruleCodes = false;        ///< daylight saving kept in one rule-code setting
    bool hasClock = false;
    bool hasLocation = false;
    bool hasNtp = false;
    bool hasDualEthernet = false;
};
ProductFacts FactsOf(const ProductInfo& product);

enum class Button {
    Time,
    Date,
    Timezone,
    Latitude,
    Longitude,
    DstEnable,
    DstType,
    NtpEnable,
    NtpServer,
    EthJack
};

/// The page's values as last read from its controls.
struct Fields {
    bool set = false;
    bool usePc = true;
    QString timeText; ///< the time picker's displayed text
    QString dateText; ///< the date picker's displayed text
    QString timeZone;
    int latitude = 28;
    bool north = true;
    int longitude = 81;
    bool east = true;
    QString dstEnable;
    QString dstType;
    QString ntpEnable = QStringLiteral("Off");
    quint32 ntpServer = 0xC0A80001; ///< 192.168.0.1
    QString jack = QStringLiteral("A");
};

/// What the PC's clock says at the moment of a click.
struct PcFacts {
    QString time;      ///< "09:05:06"
    QString date;      ///< "07/04/2026"
    int hoursEast = 0; ///< whole hours east of Greenwich, truncated toward zero
    bool dstInUse = false;
    QString ruleName; ///< "USA", "UTC" or "Unknown", as the page reads the PC's rule (RuleName)

    static PcFacts From(const PcClockInfo& clock);
};

/// The page's reading of the PC's daylight-saving rule from the months, weeks and hours of its two
/// clock changes: "UTC" for standard time from March and daylight time from October, "USA" for the
/// two US rules, "Unknown" for anything else (the clock's own rule name may say more).
QString RuleName(const TimeZoneFacts& facts);

inline constexpr int kPorticoProductId = 12;
/// The gap between the utility box's time or date keyword and its value.
inline constexpr int kPorticoPauseMs = 500;

/// The messages of a click, in order; on the utility box a Set "Time" or "Date" gives two, sent
/// kPorticoPauseMs apart. Nothing for a click that must not send.
std::vector<PageCommand> Build(Button button, const Fields& fields, const PcFacts& pc,
                               const ProductFacts& product);

/// The message box text for a latitude or longitude out of range in Set mode.
std::optional<QString> RangeError(Button button, const Fields& fields);

/// Values the page shows at window creation, from the PC.
QString TimeZoneListText(int hoursEast);      ///< "+05", "0 (GMT)", "-05"
QString DstEnableListText(const PcFacts& pc); ///< "On" or "Off"
QString DstTypeListText(const PcFacts& pc);   ///< the rule name, or "USA" for a rule not recognised

/// A time picker text in 24-hour form: "1:05:06 PM" -> "13:05:06", "12:30:00 AM" -> "0:30:00".
QString To24Hour(const QString& pickerText);
/// A month/day/year text with a two-digit year for the utility box: "12.31.2025" -> "12/31/25".
QString TwoDigitYear(const QString& date);
/// The digit the eight- and sixteen-channel players take for a rule name.
QByteArray RuleCode(const QString& ruleName);
/// Those players keep daylight saving in one rule-code setting.
bool UsesRuleCodes(const ProductInfo& product);

/// Which controls can be used.
struct Enabled {
    bool clockButtons = false; ///< "Time", "Date", "DST Enable", "DST Type"
    bool usePcBox = false;
    bool clockFields = false; ///< the two pickers and the two DST lists
    bool locationButtons = false;
    bool locationFields = false; ///< numbers and hemisphere radios
    bool timeZoneList = false;
    bool ntpButtons = false;
    bool ntpFields = false;
    bool jackButton = false;
    bool jackList = false;
};
Enabled EnabledFor(const ProductFacts& product, bool set, bool usePc);

} // namespace SchedCommands
