#pragma once

#include "channels/PcClockInfo.h"

/// A clock stopped at one local wall-clock time in one zone.
class FixedClock : public ClockSource {
public:
    FixedClock(const QTimeZone& zone, const QDate& date, const QTime& time)
        : m_zone(zone), m_now(date, time, zone) {}
    QDateTime Now() const override { return m_now; }
    QTimeZone Zone() const override { return m_zone; }

    /// A PcClockInfo reading this clock.
    static PcClockInfo At(const QTimeZone& zone, const QDate& date, const QTime& time) {
        return PcClockInfo(std::make_shared<FixedClock>(zone, date, time));
    }

private:
    QTimeZone m_zone;
    QDateTime m_now;
};
