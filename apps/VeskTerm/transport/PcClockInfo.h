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
    virtual QDateTime Now() const = 0;     ///< the current instant, in Zone()
    virtual QTimeZone Zone() const = 0;
};

/// The system clock and zone (the zone follows TZ).
class SystemClockSource : public ClockSource {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    QTimeZone Zone() const override { return QTimeZone::systemTimeZone(); }
};

/// The PC's local date and time texts and time-zone facts, read at the moment of each call.
class PcClockInfo {
public:
    explicit PcClockInfo(std::shared_ptr<const ClockSource> source = std::make_shared<SystemClockSource>());

    QString DateText() const;              ///< "07/03/2011"
    QString TimeText() const;              ///< "14:05:09", 24-hour clock
    QByteArray DateTextForCommand() const; ///< "07.03.2011"
    QByteArray TimeTextForCommand() const; ///< "14:05:09"

    const ClockSource& Source() const { return *m_source; }

private:
    QDateTime LocalNow() const;

    std::shared_ptr<const ClockSource> m_source;
};
