/*
 * Formats the present instant of a ClockSource, converted to that source's zone, as date and time
 * texts. Each call reads the clock anew, so a date and a time fetched separately can straddle
 * midnight.
 */
#include "transport/PcClockInfo.h"

PcClockInfo::PcClockInfo(std::shared_ptr<const ClockSource> source) : m_source(std::move(source)) {}

QDateTime PcClockInfo::LocalNow() const { return m_source->Now().toTimeZone(m_source->Zone()); }

QString PcClockInfo::DateText() const { return LocalNow().toString(QStringLiteral("MM/dd/yyyy")); }

QString PcClockInfo::TimeText() const { return LocalNow().toString(QStringLiteral("HH:mm:ss")); }

QByteArray PcClockInfo::DateTextForCommand() const {
    return LocalNow().toString(QStringLiteral("MM.dd.yyyy")).toLatin1();
}

QByteArray PcClockInfo::TimeTextForCommand() const {
    return LocalNow().toString(QStringLiteral("HH:mm:ss")).toLatin1();
}
