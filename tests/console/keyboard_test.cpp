// read_key: extended keys give their scan code, and the wait yields to DOS.
#include <gtest/gtest.h>
#include "console/keyboard.h"
#include "console/screen_state.h"
#include "platform/keys.h"
#include "tests/console/console_fixture.h"

namespace {

TEST(Keyboard, ExtendedKeysGiveTheScanCode)
{
    struct Case {
        const char* name;
        uint16_t key;
        uint8_t result;
        bool extended;
    } cases[] = {
        {"Up", platform::keys::up, 0x48, true},
        {"H", 0x2348, 0x48, false},
        {"F1", platform::keys::f(1), 0x3B, true},
        {"Enter", platform::keys::enter, 0x0D, false},
        {"Esc", platform::keys::esc, 0x1B, false},
    };
    start_console(script::vga());
    for (const Case& c : cases) {
        script::push_key(c.key);
        EXPECT_EQ(read_key(), c.result) << c.name;
        EXPECT_EQ(screen.extended_key, c.extended) << c.name;
    }
}

TEST(Keyboard, WaitsForALateKey)
{
    start_console(script::vga());
    script::push_key_after_polls(platform::keys::pgdn, 5);
    EXPECT_EQ(read_key(), 0x51);
    EXPECT_TRUE(screen.extended_key);
    EXPECT_EQ(script::keys_left(), 0u);
}

TEST(Keyboard, RunsOutWhenNoKeyComes)
{
    start_console(script::vga());
    EXPECT_EQ(script::run([] { read_key(); }), -1);
}

} // namespace
