// The DOS build's time arithmetic: timer spans across midnight.
#include <gtest/gtest.h>
#include "platform/dos/clock.h"

using namespace platform::dos;

namespace {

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
