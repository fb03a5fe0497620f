#include "channels/PcClockInfo.h"

#include <algorithm>

namespace {

// Week-of-month as the rules count it: the n-th such weekday, 5 when it is the month's last.
int WeekOfMonth(const QDate& date) {
    if (date.day() + 7 > date.daysInMonth())
        return 5;
    return (date.day() - 1) / 7 + 1;
}

// `local` is the wall-clock time just before the change, in the offset then in force.
TransitionDate TransitionAt(const QDateTime& local) {
    return {local.date().month(), WeekOfMonth(local.date()), local.date().dayOfWeek() % 7,
            local.time().hour()};
}

} // namespace

PcClockInfo::PcClockInfo(std::shared_ptr<const ClockSource> source) : m_source(std::move(source)) {}

QDateTime PcClockInfo::LocalNow() const {
    return m_source->Now().toTimeZone(m_source->Zone());
}

QString PcClockInfo::DateText() const {
    return LocalNow().toString(QStringLiteral("MM/dd/yyyy"));
}

QString PcClockInfo::TimeText() const {
    return LocalNow().toString(QStringLiteral("HH:mm:ss"));
}

QByteArray PcClockInfo::DateTextForCommand() const {
    return LocalNow().toString(QStringLiteral("MM.dd.yyyy")).toLatin1();
}

QByteArray PcClockInfo::TimeTextForCommand() const {
    return LocalNow().toString(QStringLiteral("HH:mm:ss")).toLatin1();
}

TimeZoneFacts PcClockInfo::ZoneFacts() const {
    return FactsOf(m_source->Zone(), m_source->Now());
}

int PcClockInfo::UtcOffset() const {
    return ZoneFacts().bias / 60;
}

bool PcClockInfo::DstInUse() const {
    return DstInUseOf(ZoneFacts());
}

QString PcClockInfo::DstRuleName() const {
    return RuleNameOf(ZoneFacts());
}

TimeZoneFacts PcClockInfo::FactsOf(const QTimeZone& zone, const QDateTime& at) {
    TimeZoneFacts facts;
    if (!zone.isValid())
        return facts;
    const int year = at.toTimeZone(zone).date().year();
    const QDateTime yearStart(QDate(year, 1, 1), QTime(0, 0), zone);
    const QDateTime yearEnd(QDate(year + 1, 1, 1), QTime(0, 0), zone);

    // The zone's daylight flag is not used: some zones call their winter time the daylight one.
    // As on the PC, standard time is the lower of the two offsets the clocks alternate between.
    const QTimeZone::OffsetDataList changes = zone.transitions(yearStart, yearEnd.addSecs(-1));
    int low = zone.offsetFromUtc(yearStart);
    int high = low;
    for (const QTimeZone::OffsetData& change : changes) {
        low = std::min(low, change.offsetFromUtc);
        high = std::max(high, change.offsetFromUtc);
    }
    const QTimeZone::OffsetData* toDaylight = nullptr;
    const QTimeZone::OffsetData* toStandard = nullptr;
    for (const QTimeZone::OffsetData& change : changes) {
        if (!toDaylight && change.offsetFromUtc == high)
            toDaylight = &change;
        if (!toStandard && change.offsetFromUtc == low)
            toStandard = &change;
    }
    // A zone that only moved its offset once this year (or never) keeps one time all year.
    if (low == high || !toDaylight || !toStandard) {
        facts.bias = -zone.offsetFromUtc(at) / 60;
        return facts;
    }
    facts.bias = -low / 60;
    facts.daylightBias = -(high - low) / 60;
    facts.daylightDate = TransitionAt(toDaylight->atUtc.addSecs(low));
    facts.standardDate = TransitionAt(toStandard->atUtc.addSecs(high));
    return facts;
}

bool PcClockInfo::DstInUseOf(const TimeZoneFacts& facts) {
    return facts.daylightBias != 0 || !facts.standardDate.IsZero() || !facts.daylightDate.IsZero();
}

QString PcClockInfo::RuleNameOf(const TimeZoneFacts& facts) {
    const TransitionDate& std = facts.standardDate;
    const TransitionDate& dst = facts.daylightDate;
    // The southern-hemisphere rule the products know as "AUS": standard time from March (before
    // 2008) or April (since), daylight time from October. The reverse, daylight time from March
    // and standard time from October, is the European rule, whose changes are fixed in UTC: "UTC".
    if ((std.month == 3 || std.month == 4) && dst.month == 10)
        return QStringLiteral("AUS");
    if (dst.month == 3 && std.month == 10)
        return QStringLiteral("UTC");
    // The US rule until 2006: first Sunday of April to the last of October, both at 2:00.
    if (dst.month == 4 && dst.week == 1 && dst.hour == 2 && std.hour == 2)
        return QStringLiteral("USA");
    // The US rule since 2007: second Sunday of March to the first of November, both at 2:00.
    if (dst.month == 3 && dst.week == 2 && dst.hour == 2 && std.month == 11 && std.hour == 2)
        return QStringLiteral("USA");
    return QStringLiteral("Unknown");
}
