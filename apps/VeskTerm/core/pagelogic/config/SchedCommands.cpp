#include "pagelogic/config/SchedCommands.h"

#include "catalogue/ProductInfo.h"
#include "channels/PcClockInfo.h"
#include "pagelogic/config/NetworkCommands.h"
#include "wire/WireText.h"

namespace SchedCommands {

namespace {

const char* MnemonicOf(Button button) {
    switch (button) {
    case Button::Time: return "TI";
    case Button::Date: return "DA";
    case Button::Timezone: return "TZ";
    case Button::Latitude: return "LA";
    case Button::Longitude: return "LO";
    case Button::DstEnable: return "SD";
    case Button::DstType: return "DT";
    case Button::NtpEnable: return "NE";
    case Button::NtpServer: return "NI";
    case Button::EthJack: return "NJ";
    }
    return "";
}

// "On" counts in any letter case; an empty or other text means off. With usePc the list text is
// not looked at.
QString DstEnableValue(const Fields& f, const PcFacts& pc) {
    if (f.usePc)
        return pc.dstInUse ? QStringLiteral("1") : QStringLiteral("0");
    return f.dstEnable.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
                                                                              : QStringLiteral("0");
}

QString SetValue(Button button, const Fields& f, const PcFacts& pc) {
    switch (button) {
    case Button::Time: return f.usePc ? pc.time : To24Hour(f.timeText);
    case Button::Date: return f.usePc ? pc.date : f.dateText;
    case Button::Timezone: return f.usePc ? QString::number(pc.hoursEast) : f.timeZone;
    case Button::Latitude:
        return (f.north ? QStringLiteral("N") : QStringLiteral("S")) + QString::number(f.latitude);
    case Button::Longitude:
        return (f.east ? QStringLiteral("E") : QStringLiteral("W")) + QString::number(f.longitude);
    case Button::DstEnable: return DstEnableValue(f, pc);
    case Button::DstType: return f.usePc ? pc.ruleName : f.dstType;
    case Button::NtpEnable:
        return f.ntpEnable == QLatin1String("Off") ? QStringLiteral("0") : QStringLiteral("1");
    case Button::NtpServer: return QString::fromLatin1(NetworkCommands::DottedAddress(f.ntpServer));
    case Button::EthJack: return f.jack;
    }
    return {};
}

// The eight- and sixteen-channel players: one "DT" setting holds the rule, 0 meaning off.
std::vector<PageCommand> RuleCodeCommand(Button button, const Fields& f, const PcFacts& pc) {
    if (!f.set)
        return {PageCommand("DT")};
    // Switching off needs no rule. Switching on sends the rule itself, so both buttons then give
    // the same message, "1DT" for USA.
    if (button == Button::DstEnable && DstEnableValue(f, pc) == QLatin1String("0"))
        return {PageCommand("0DT")};
    return {PageCommand(RuleCode(SetValue(Button::DstType, f, pc)) + "DT")};
}

// The utility box: a keyword, then after a pause the bare value.
std::vector<PageCommand> PorticoCommand(Button button, const Fields& f, const PcFacts& pc) {
    const bool time = button == Button::Time;
    if (!f.set)
        return {PageCommand(time ? "?TIME" : "?DATE")};
    // The time goes out as it is, the date with its year shortened: "07/04/2026" becomes
    // "07/04/26".
    const QString value = time ? SetValue(button, f, pc) : TwoDigitYear(SetValue(button, f, pc));
    return {PageCommand(time ? "SETTIME" : "SETDATE"), PageCommand(WireText::Bytes(value))};
}

} // namespace

PcFacts PcFacts::From(const PcClockInfo& clock) {
    // The minus turns the clock's offset into hours east: an offset of 5 gives -5, listed as
    // "-05".
    return {clock.TimeText(), clock.DateText(), -clock.UtcOffset(), clock.DstInUse(),
            RuleName(clock.ZoneFacts())};
}

QString RuleName(const TimeZoneFacts& facts) {
    const TransitionDate& standard = facts.standardDate;
    const TransitionDate& daylight = facts.daylightDate;
    // Only the months count here: a European zone (daylight from March, standard from October) and
    // Sydney (standard from April) are not this rule.
    if (standard.month == 3 && daylight.month == 10)
        return QStringLiteral("UTC");
    // The US rule until 2006: daylight from the first week of April, both changes at 2:00.
    if (daylight.month == 4 && daylight.week == 1 && daylight.hour == 2 && standard.hour == 2)
        return QStringLiteral("USA");
    // The US rule since 2007: the second week of March to November, both changes at 2:00.
    if (daylight.month == 3 && daylight.week == 2 && daylight.hour == 2 && standard.month == 11 &&
        standard.hour == 2)
        return QStringLiteral("USA");
    return QStringLiteral("Unknown");
}

std::vector<PageCommand> Build(Button button, const Fields& fields, const PcFacts& pc,
                               const ProductFacts& product) {
    // Checked before any form is chosen, so a bad coordinate gives an empty list. A query carries
    // no number and skips the check.
    if (fields.set && RangeError(button, fields))
        return {};
    // The product forms must be tried before the general one, which would accept the same buttons;
    // the other buttons of these products still fall through to it.
    if (product.keywordThenValue && (button == Button::Time || button == Button::Date))
        return PorticoCommand(button, fields, pc);
    if (product.ruleCodes && (button == Button::DstEnable || button == Button::DstType))
        return RuleCodeCommand(button, fields, pc);
    const QByteArray value = fields.set ? WireText::Bytes(SetValue(button, fields, pc)) : QByteArray();
    return {PageCommand(value + MnemonicOf(button))};
}

std::optional<QString> RangeError(Button button, const Fields& fields) {
    if (button == Button::Latitude && (fields.latitude < 0 || fields.latitude > 90))
        return QStringLiteral("Latitude value must be between 0 and 90");
    if (button == Button::Longitude && (fields.longitude < 0 || fields.longitude > 180))
        return QStringLiteral("Longitude value must be between 0 and 180");
    return std::nullopt;
}

// The negative branch negates first, so the two-digit padding applies to the digits and not to the
// sign.
QString TimeZoneListText(int hoursEast) {
    if (hoursEast > 0)
        return QStringLiteral("+%1").arg(hoursEast, 2, 10, QLatin1Char('0'));
    if (hoursEast == 0)
        return QStringLiteral("0 (GMT)");
    return QStringLiteral("-%1").arg(-hoursEast, 2, 10, QLatin1Char('0'));
}

QString DstEnableListText(const PcFacts& pc) {
    return pc.dstInUse ? QStringLiteral("On") : QStringLiteral("Off");
}

QString DstTypeListText(const PcFacts& pc) {
    if (pc.ruleName == QLatin1String("AUS") || pc.ruleName == QLatin1String("UTC"))
        return pc.ruleName;
    return QStringLiteral("USA");
}

// Works on the text alone: reads the leading digits as the hour, converts it, puts it back in
// front and strips the mark from the end. "11:20:00 PM" is cut to ":20:00 PM", becomes "23:20:00
// PM" and ends as "23:20:00".
QString To24Hour(const QString& pickerText) {
    QString text = pickerText;
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    int hour = text.left(digits).toInt();
    if (text.contains(QLatin1String("PM"))) {
        if (hour != 12)
            hour += 12;
    } else if (hour == 12) {
        hour = 0;
    }
    // Drop the one- or two-digit hour.
    text.remove(0, 1);
    // The second character goes only when it is not yet the colon, so "1:05" loses one character
    // and "11:05" two.
    if (!text.isEmpty() && text.at(0) != QLatin1Char(':'))
        text.remove(0, 1);
    text.prepend(QString::number(hour));

    auto chopWhile = [&text](auto predicate) {
        while (!text.isEmpty() && predicate(text.back()))
            text.chop(1);
    };
    chopWhile([](QChar c) { return c.isSpace(); });
    // With "PM" this pass takes both letters; with "AM" it takes the M and the next pass the A.
    chopWhile([](QChar c) { return c == QLatin1Char('P') || c == QLatin1Char('M'); });
    chopWhile([](QChar c) { return c == QLatin1Char('A') || c == QLatin1Char('M'); });
    chopWhile([](QChar c) { return c.isSpace(); });
    return text;
}

// Saves the last two digits, then cuts four characters, so the year must have four digits:
// "12.31.2025" shrinks to "12/31/" and gets "25" back.
QString TwoDigitYear(const QString& date) {
    const QString year = date.right(2);
    QString text = date;
    text.replace(QLatin1Char('.'), QLatin1Char('/'));
    text.chop(4);
    return text + year;
}

// A name not listed gives "0", the same digit RuleCodeCommand sends for off.
QByteArray RuleCode(const QString& ruleName) {
    if (ruleName == QLatin1String("USA"))
        return "1";
    if (ruleName == QLatin1String("UTC"))
        return "2";
    if (ruleName == QLatin1String("AUS"))
        return "3";
    return "0";
}

bool UsesRuleCodes(const ProductInfo& product) {
    return product.productId >= 7 && product.productId <= 10;
}

ProductFacts FactsOf(const ProductInfo& product) {
    ProductFacts facts;
    facts.keywordThenValue = product.productId == kPorticoProductId;
    facts.ruleCodes = UsesRuleCodes(product);
    facts.hasClock = product.hasClock;
    facts.hasLocation = product.hasLocation;
    facts.hasNtp = product.hasNtp;
    facts.hasDualEthernet = product.hasDualEthernet;
    return facts;
}

// Buttons follow what the product has, so queries work outside Set mode, while fields also need
// set. The time zone list depends on hasLocation, not hasClock, yet locks like the clock fields
// while the PC supplies the value.
Enabled EnabledFor(const ProductFacts& p, bool set, bool usePc) {
    Enabled e;
    e.clockButtons = p.hasClock;
    e.usePcBox = p.hasClock && set;
    e.clockFields = p.hasClock && set && !usePc;
    e.locationButtons = p.hasLocation;
    e.locationFields = p.hasLocation && set;
    e.timeZoneList = p.hasLocation && set && !usePc;
    e.ntpButtons = p.hasNtp;
    e.ntpFields = p.hasNtp && set;
    e.jackButton = p.hasDualEthernet;
    e.jackList = p.hasDualEthernet && set;
    return e;
}

} // namespace SchedCommands
