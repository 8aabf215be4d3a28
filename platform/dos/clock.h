// Time on DOS as plain numbers: the BIOS timer's ticks since midnight and
// calendar dates as day numbers, so that a span can cross midnight, a month's
// end or a year's.
#pragma once
#include <cstdint>

namespace platform::dos {

// The BIOS timer counts 1,573,040 ticks a day (about 18.2 a second) and
// starts again from 0 at midnight.
constexpr uint32_t ticks_per_day = 0x1800B0;

// The ticks from start to now, now being at most a day later.
constexpr uint32_t ticks_between(uint32_t start, uint32_t now)
{
    return now >= start ? now - start : now + ticks_per_day - start;
}

// The whole ticks that last at least ms milliseconds (5000 ms are 91 ticks).
constexpr uint32_t ticks_for_ms(uint32_t ms)
{
    return (ms * 91 + 4999) / 5000;
}

// The days from 1 March of year 0 to the date (year as written, month 1-12,
// day 1-31): consecutive dates have consecutive numbers.
constexpr uint32_t day_number(uint32_t year, uint32_t month, uint32_t day)
{
    const uint32_t y = month <= 2 ? year - 1 : year;   // the year from March
    const uint32_t m = month <= 2 ? month + 9 : month - 3;   // March = 0
    return y * 365 + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
}

// A DOS directory entry's date: day in bits 0-4, month in 5-8, year - 1980
// in 9-15.
constexpr uint32_t day_number_of_entry(uint16_t date)
{
    return day_number(1980u + (date >> 9), (date >> 5) & 15u, date & 31u);
}

// A leftover swap file dated before yesterday is stale; a younger one may
// belong to a viewer that is running.
constexpr bool swap_date_stale(uint32_t dated, uint32_t today)
{
    return today > dated + 1;
}

} // namespace platform::dos
