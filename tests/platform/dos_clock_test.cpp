// The DOS build's time arithmetic: timer spans across midnight, and dates as
// day numbers across months, years and leap days, which decide whether a
// leftover swap file is stale.
#include <gtest/gtest.h>
#include "platform/dos/clock.h"

using namespace platform::dos;

namespace {

struct Date {
    uint32_t year, month, day;
};

TEST(DosClock, DatesAsDayNumbersCrossMonthsAndYears)
{
    struct Case {
        Date earlier, later;
        uint32_t days;
    } cases[] = {
        {{2027, 1, 9}, {2027, 1, 10}, 1},
        {{2026, 12, 31}, {2027, 1, 1}, 1},
        {{2026, 12, 30}, {2027, 1, 1}, 2},
        {{2027, 1, 31}, {2027, 2, 1}, 1},
        {{2027, 2, 28}, {2027, 3, 1}, 1},
        {{2028, 2, 28}, {2028, 3, 1}, 2},       // a leap year
        {{2000, 2, 28}, {2000, 3, 1}, 2},       // divisible by 400
        {{2100, 2, 28}, {2100, 3, 1}, 1},       // by 100 only
        {{2027, 3, 31}, {2027, 4, 2}, 2},
        {{2026, 6, 15}, {2027, 6, 15}, 365},
        {{1980, 1, 1}, {2107, 12, 31}, 46750},  // the span of a DOS date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.earlier.year << "-" << c.earlier.month << "-" << c.earlier.day
                                        << " to " << c.later.year << "-" << c.later.month << "-" << c.later.day);
        EXPECT_EQ(day_number(c.later.year, c.later.month, c.later.day) -
                      day_number(c.earlier.year, c.earlier.month, c.earlier.day), c.days);
    }
}

TEST(DosClock, ALeftoverIsStaleWhenDatedBeforeYesterday)
{
    struct Case {
        uint16_t entry;   // the directory entry's date
        Date today;
        bool stale;
    } cases[] = {
        {(46 << 9) | (12 << 5) | 30, {2027, 1, 1}, true},    // 2026-12-30, on New Year's Day
        {(46 << 9) | (12 << 5) | 31, {2027, 1, 1}, false},
        {(47 << 9) | (1 << 5) | 1, {2027, 1, 2}, false},     // 2027-01-01
        {(47 << 9) | (1 << 5) | 31, {2027, 2, 2}, true},
        {(47 << 9) | (2 << 5) | 27, {2027, 3, 1}, true},
        {(47 << 9) | (2 << 5) | 28, {2027, 3, 1}, false},
        {(46 << 9) | (1 << 5) | 5, {2027, 1, 5}, true},      // a year to the day
        {(47 << 9) | (1 << 5) | 5, {2027, 1, 5}, false},     // today
        {(47 << 9) | (1 << 5) | 9, {2027, 1, 5}, false},     // dated ahead of the clock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << std::hex << c.entry);
        const uint32_t today = day_number(c.today.year, c.today.month, c.today.day);
        EXPECT_EQ(swap_date_stale(day_number_of_entry(c.entry), today), c.stale);
    }
}

TEST(DosClock, TimerSpansCrossMidnight)
{
    struct Case {
        uint32_t start, now, ticks;
    } cases[] = {
        {100, 127, 27},
        {ticks_per_day - 10, ticks_per_day - 10, 0},
        {ticks_per_day - 10, 17, 27},
        {ticks_per_day - 1, 0, 1},
        {0x0000FFF0, 0x00010005, 21},   // the low word wraps, the day does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.now);
        EXPECT_EQ(ticks_between(c.start, c.now), c.ticks);
    }
    EXPECT_EQ(ticks_for_ms(1500), 28u);   // 27.3 ticks, never cut short
    EXPECT_EQ(ticks_for_ms(0), 0u);
}

} // namespace
