#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>

/// Where the PC's current time and zone come from; tests substitute a fixed instant and zone.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual QDateTime Now() const = 0; ///< the current instant, in Zone()
    virtual QTimeZone Zone() const = 0;
};

/// The system clock and zone (the zone follows TZ).
class SystemClockSource : public ClockSource {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    QTimeZone Zone() const override { return QTimeZone::systemTimeZone(); }
};

/// One yearly clock change as the products' rules describe it: "day-of-week number `week` of
/// `month`, at `hour` local time" (local time as the clocks show it just before the change).
/// All fields 0 means "no change".
struct TransitionDate {
    int month = 0;     ///< 1..12
    int week = 0;      ///< 1..4, or 5 for the last such day of the month
    int dayOfWeek = 0; ///< 0 Sunday .. 6 Saturday
    int hour = 0;      ///< 0..23
    bool IsZero() const { return month == 0 && week == 0 && dayOfWeek == 0 && hour == 0; }
    bool operator==(const TransitionDate&) const = default;
};

/// A zone described the way the products (and the PC's own time-zone settings) describe it.
struct TimeZoneFacts {
    int bias = 0;                ///< minutes, UTC = local standard time + bias (positive west of Greenwich)
    int daylightBias = 0;        ///< minutes added to bias while daylight time is in force (usually -60)
    TransitionDate standardDate; ///< when standard time starts
    TransitionDate daylightDate; ///< when daylight time starts
    bool operator==(const TimeZoneFacts&) const = default;
};

/// The PC's local date and time texts and time-zone facts, read at the moment of each call.
class PcClockInfo {
public:
    explicit PcClockInfo(std::shared_ptr<const ClockSource> source = std::make_shared<SystemClockSource>());

    QDateTime LocalNow() const;            ///< the current local date and time
    QString DateText() const;              ///< "07/03/2011"
    QString TimeText() const;              ///< "14:05:09", 24-hour clock
    QByteArray DateTextForCommand() const; ///< "07.03.2011"
    QByteArray TimeTextForCommand() const; ///< "14:05:09"

    /// The zone's facts for the current year.
    TimeZoneFacts ZoneFacts() const;
    /// bias / 60, truncated toward zero: 5 at UTC-5, -5 at UTC+5:45, 3 at UTC-3:30.
    int UtcOffset() const;
    /// Whether the zone changes its clocks at all.
    bool DstInUse() const;
    /// "USA", "AUS", "UTC" or "Unknown"; see RuleNameOf.
    QString DstRuleName() const;

    /// The facts of a zone at an instant, from its clock changes in that instant's year. A zone
    /// that does not go back and forth that year gets the bias in force at the instant and no dates.
    static TimeZoneFacts FactsOf(const QTimeZone& zone, const QDateTime& at);
    static bool DstInUseOf(const TimeZoneFacts& facts);
    static QString RuleNameOf(const TimeZoneFacts& facts);

    const ClockSource& Source() const { return *m_source; }

private:
    std::shared_ptr<const ClockSource> m_source;
};
