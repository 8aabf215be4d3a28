// Time on DOS as plain numbers: the BIOS timer's ticks since midnight, so
// that a span can cross midnight.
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

} // namespace platform::dos
