/*
 * Checks the date and time texts and the time zone facts that PcClockInfo derives from a clock
 * source. The source is passed in, so results do not depend on the time or zone of the machine,
 * though named zones need its time zone data. Zone facts are the middle step: offset, daylight
 * saving flag and rule name follow from them. The static functions are therefore also tested with
 * facts written by hand, which reach combinations no listed zone has.
 */
#include "channels/PcClockInfo.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

namespace {

// The braces keep the declaration from being parsed as a function. A zone missing from the
// system's data fails the test by name, but the function still returns, because a fatal assertion
// cannot be used where a value is returned.
QTimeZone Zone(const char* ianaId) {
    const QTimeZone zone{QByteArray(ianaId)};
    EXPECT_TRUE(zone.isValid()) << ianaId;
    return zone;
}

// The instant is 3 July, summer in the north and winter in the south, so facts that depended on
// the season of the current date would show up. The year selects which transition rules apply.
PcClockInfo ClockAt(const QTimeZone& zone, int year = 2011) {
    return PcClockInfo(std::make_shared<FixedClock>(zone, QDate(year, 7, 3), QTime(14, 5, 9)));
}

} // namespace

TEST(PcClockInfo, TextsOfAFixedInstant) {
    // The clock is set to the same wall time in each zone, so the texts must be equal although the
    // instants differ.
    for (const QTimeZone& zone : {QTimeZone(0), Zone("Asia/Kolkata"), Zone("America/New_York")}) {
        const PcClockInfo clock = ClockAt(zone);
        EXPECT_EQ(clock.DateText(), "07/03/2011") << zone.id().constData();
        EXPECT_EQ(clock.TimeText(), "14:05:09");
        // The command form of the date uses dots where the display form uses slashes; the time is
        // the same in both.
        EXPECT_EQ(clock.DateTextForCommand(), "07.03.2011");
        EXPECT_EQ(clock.TimeTextForCommand(), "14:05:09");
    }
}

TEST(PcClockInfo, TextsAreLocalTimeEvenWhenTheSourceGivesUtc) {
    // 23:30 UTC on 2 July is 05:00 on 3 July in Kolkata (+5:30).
    struct UtcClock : ClockSource {
        QDateTime Now() const override {
            return QDateTime(QDate(2011, 7, 2), QTime(23, 30, 0), QTimeZone::utc());
        }
        // The zone differs from the one carried by the value of Now, so PcClockInfo has to convert
        // before formatting; printing Now directly would give 23:30 and the day before.
        QTimeZone Zone() const override { return QTimeZone(QByteArray("Asia/Kolkata")); }
    };
    const PcClockInfo clock(std::make_shared<UtcClock>());
    EXPECT_EQ(clock.DateText(), "07/03/2011");
    EXPECT_EQ(clock.TimeText(), "05:00:00");
}

TEST(PcClockInfo, TimeTextUsesTheTwentyFourHourClockWithLeadingZeros) {
    const PcClockInfo clock(std::make_shared<FixedClock>(QTimeZone(0), QDate(2026, 1, 9), QTime(9, 5, 6)));
    EXPECT_EQ(clock.TimeText(), "09:05:06");
    EXPECT_EQ(clock.DateText(), "01/09/2026");
    // A day above 12 shows that the month comes first, which 9 January alone could not settle.
    const PcClockInfo evening(
        std::make_shared<FixedClock>(QTimeZone(0), QDate(2026, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(evening.TimeTextForCommand(), "23:59:58");
    EXPECT_EQ(evening.DateTextForCommand(), "12.31.2026");
}

// The zone facts of whole zones, at 3 July of a year.
struct ZoneCase {
    const char* name;
    QTimeZone zone;
    int year;
    // Minutes to add to local standard time to reach UTC, so zones east of Greenwich are negative.
    // Daylight saving is left out: New York runs at UTC-4 on 3 July, yet the bias is 300 and not
    // 240.
    int bias;
    // The bias in whole hours with the same sign, so New York's 300 gives 5 and Tokyo's -540 gives
    // -9.
    int utcOffset;
    // Tells whether the zone has daylight saving in that year, not whether it is in force on the
    // date: Sydney is on standard time in July and still gives true.
    bool dstInUse;
    // The name depends on the transition dates and not on the offset. Berlin's pattern is called
    // "UTC", while UTC itself, having no transitions, is "Unknown"; so is Santiago, whose dates
    // match none of the known patterns.
    const char* rule;
};

TEST(PcClockInfo, FactsOfZones) {
    const ZoneCase cases[] = {
        {"UTC+1 offset zone", QTimeZone(3600), 2011, -60, -1, false, "Unknown"},
        {"UTC-3:30 offset zone", QTimeZone(-12600), 2011, 210, 3, false, "Unknown"},
        {"UTC", QTimeZone(0), 2011, 0, 0, false, "Unknown"},
        {"Lagos (UTC+1, no DST)", Zone("Africa/Lagos"), 2011, -60, -1, false, "Unknown"},
        {"St John's (UTC-3:30 standard)", Zone("America/St_Johns"), 2015, 210, 3, true, "USA"},
        {"Kathmandu (UTC+5:45)", Zone("Asia/Kathmandu"), 2011, -345, -5, false, "Unknown"},
        {"Kolkata (UTC+5:30)", Zone("Asia/Kolkata"), 2011, -330, -5, false, "Unknown"},
        {"New York, rule since 2007", Zone("America/New_York"), 2011, 300, 5, true, "USA"},
        {"New York, rule until 2006", Zone("America/New_York"), 2005, 300, 5, true, "USA"},
        {"Sydney since 2008", Zone("Australia/Sydney"), 2011, -600, -10, true, "AUS"},
        {"Sydney until 2007", Zone("Australia/Sydney"), 2007, -600, -10, true, "AUS"},
        {"Berlin", Zone("Europe/Berlin"), 2011, -60, -1, true, "UTC"},
        {"Santiago (southern, April/September)", Zone("America/Santiago"), 2019, 240, 4, true, "Unknown"},
        {"Tokyo", Zone("Asia/Tokyo"), 2011, -540, -9, false, "Unknown"},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PcClockInfo clock = ClockAt(c.zone, c.year);
        EXPECT_EQ(clock.ZoneFacts().bias, c.bias);
        EXPECT_EQ(clock.UtcOffset(), c.utcOffset);
        EXPECT_EQ(clock.DstInUse(), c.dstInUse);
        EXPECT_EQ(clock.DstRuleName(), c.rule);
    }
}

TEST(PcClockInfo, TransitionDatesOfZones) {
    struct Case {
        const char* name;
        QTimeZone zone;
        int year;
        // The order is bias, daylight bias, start of standard time, start of daylight time. A
        // transition is month, week, day of week (0 is Sunday) and hour. Week 5 means the last one
        // in the month: Berlin changed on 27 March 2011, the fourth Sunday, and still has 5. The
        // hour is the wall time just before the change, so Berlin leaves daylight time at 3 and
        // enters it at 2. A zone without transitions keeps a zero daylight bias and empty dates.
        TimeZoneFacts facts;
    };
    const Case cases[] = {
        // Second Sunday of March and first Sunday of November, both at 2:00 local.
        {"New York 2011", Zone("America/New_York"), 2011, {300, -60, {11, 1, 0, 2}, {3, 2, 0, 2}}},
        // First Sunday of April, last Sunday of October.
        {"New York 2005", Zone("America/New_York"), 2005, {300, -60, {10, 5, 0, 2}, {4, 1, 0, 2}}},
        // Standard time from the first Sunday of April at 3:00 daylight time; daylight from October.
        {"Sydney 2011", Zone("Australia/Sydney"), 2011, {-600, -60, {4, 1, 0, 3}, {10, 1, 0, 2}}},
        {"Sydney 2007", Zone("Australia/Sydney"), 2007, {-600, -60, {3, 5, 0, 3}, {10, 5, 0, 2}}},
        // Last Sundays of March (2:00) and October (3:00).
        {"Berlin 2011", Zone("Europe/Berlin"), 2011, {-60, -60, {10, 5, 0, 3}, {3, 5, 0, 2}}},
        // Half-hour daylight saving.
        {"Lord Howe 2011", Zone("Australia/Lord_Howe"), 2011, {-630, -30, {4, 1, 0, 2}, {10, 1, 0, 2}}},
        {"Kathmandu", Zone("Asia/Kathmandu"), 2011, {-345, 0, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeZoneFacts facts = ClockAt(c.zone, c.year).ZoneFacts();
        EXPECT_EQ(facts.bias, c.facts.bias);
        EXPECT_EQ(facts.daylightBias, c.facts.daylightBias);
        EXPECT_EQ(facts.standardDate, c.facts.standardDate)
            << facts.standardDate.month << " " << facts.standardDate.week << " "
            << facts.standardDate.dayOfWeek << " " << facts.standardDate.hour;
        EXPECT_EQ(facts.daylightDate, c.facts.daylightDate)
            << facts.daylightDate.month << " " << facts.daylightDate.week << " "
            << facts.daylightDate.dayOfWeek << " " << facts.daylightDate.hour;
    }
}

TEST(PcClockInfo, ZoneThatMovedItsOffsetOnceHasNoDaylightSaving) {
    // Volgograd moved from UTC+4 to UTC+3 in late 2020 without daylight saving.
    const QTimeZone volgograd = Zone("Europe/Volgograd");
    const TimeZoneFacts facts =
        PcClockInfo::FactsOf(volgograd, QDateTime(QDate(2020, 7, 3), QTime(12, 0), volgograd));
    // The bias is the one in force on the given July date, 4 * 60 minutes and negative for the
    // east; the move later that year must not alter it.
    EXPECT_EQ(facts.bias, -240);
    // One change of offset without a way back is no daylight saving pair, so no daylight bias may
    // be derived from the 60-minute difference.
    EXPECT_EQ(facts.daylightBias, 0);
    EXPECT_FALSE(PcClockInfo::DstInUseOf(facts));
}

TEST(PcClockInfo, RuleNamesFromTransitionDates) {
    struct Case {
        TransitionDate standard;
        TransitionDate daylight;
        const char* rule;
    };
    const Case cases[] = {
        {{10, 5, 0, 2}, {4, 1, 0, 2}, "USA"},     // until 2006
        {{11, 1, 0, 2}, {3, 2, 0, 2}, "USA"},     // since 2007
        {{10, 5, 0, 1}, {4, 1, 0, 2}, "Unknown"}, // standard at the wrong hour
        {{11, 1, 0, 2}, {3, 2, 0, 1}, "Unknown"}, // daylight at the wrong hour
        {{10, 1, 0, 2}, {3, 2, 0, 2}, "UTC"},     // European months win over the US week
        {{12, 1, 0, 2}, {3, 2, 0, 2}, "Unknown"}, // since-2007 rule needs November
        {{11, 1, 0, 2}, {3, 1, 0, 2}, "Unknown"}, // and the second week of March
        {{3, 5, 0, 3}, {10, 5, 0, 2}, "AUS"},     {{4, 1, 0, 3}, {10, 1, 0, 2}, "AUS"},
        {{4, 1, 0, 3}, {9, 5, 0, 2}, "Unknown"}, // New Zealand
        {{10, 5, 0, 3}, {3, 5, 0, 2}, "UTC"},     {{}, {}, "Unknown"},
    };
    for (const Case& c : cases) {
        TimeZoneFacts facts;
        // Both biases stay at New York's values in every row, so only the dates can decide the
        // name; "AUS" and "UTC" must come out even with a bias of 300.
        facts.bias = 300;
        facts.daylightBias = -60;
        facts.standardDate = c.standard;
        facts.daylightDate = c.daylight;
        EXPECT_EQ(PcClockInfo::RuleNameOf(facts), c.rule) << c.standard.month << "/" << c.daylight.month
                                                          << " " << c.daylight.week << " " << c.daylight.hour;
    }
}

// Each positive case sets one value and leaves the rest at zero. The zone's own bias does not
// count, as Tokyo's -540 with no daylight saving shows above.
TEST(PcClockInfo, DaylightSavingInUseWhenAnyFactIsSet) {
    EXPECT_FALSE(PcClockInfo::DstInUseOf({}));
    EXPECT_TRUE(PcClockInfo::DstInUseOf({0, -60, {}, {}}));
    // A date with month 0 still counts when another of its fields is set: here the hour, and below
    // the week and the day of week.
    EXPECT_TRUE(PcClockInfo::DstInUseOf({0, 0, {0, 0, 0, 2}, {}}));
    EXPECT_TRUE(PcClockInfo::DstInUseOf({0, 0, {}, {0, 1, 0, 0}}));
    EXPECT_TRUE(PcClockInfo::DstInUseOf({0, 0, {}, {0, 0, 3, 0}}));
}

TEST(PcClockInfo, OffsetTruncatesTowardZero) {
    // bias / 60 in both directions: 210 -> 3, -345 -> -5, -30 -> 0, 59 -> 0.
    for (const auto& [offsetSeconds, expected] :
         {std::pair{-12600, 3}, {20700, -5}, {1800, 0}, {-3540, 0}, {-39600, 11}, {50400, -14}}) {
        // The zone is built from seconds east of UTC, so the sign flips: 50400 s is 840 minutes,
        // bias -840, offset -14. For 20700 s the bias is -345, and rounding down would give -6
        // instead of -5.
        EXPECT_EQ(ClockAt(QTimeZone(offsetSeconds)).UtcOffset(), expected) << offsetSeconds;
    }
}
