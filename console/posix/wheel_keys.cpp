/*
 * Turns wheel notches into Up or Down keys; repeats still owed are given out before the keyboard
 * is read again.
 */
#include "console/posix/wheel_keys.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen_state.h"

namespace {

struct Repeat {
    uint8_t scan = 0;
    uint8_t left = 0;   // more of them to give
} repeat;

} // namespace

uint8_t read_wheel_key(void (*redraw)(), uint8_t notch)
{
    if (repeat.left == 0) {
        const uint8_t key = read_key_redrawing(redraw);
        if (!screen.extended_key || (key != scan_wheel_up && key != scan_wheel_down)) return key;
        repeat.scan = key == scan_wheel_up ? scan_up : scan_down;
        repeat.left = notch;
    }
    // A notch of 3 gives one key now and leaves two; notch must be at least 1, as 0 would wrap to
    // 255.
    --repeat.left;
    screen.extended_key = true;
    return repeat.scan;
}

uint8_t read_choice_key(void (*redraw)(), uint8_t (*item_at)(platform::ScreenCell), uint8_t& choice)
{
    for (;;) {
        const uint8_t key = read_wheel_key(redraw, 1);
        if (!screen.extended_key || key != scan_click) return key;
        const uint8_t item = item_at(platform::last_click());
        if (item != 0) {
            choice = item;
            // The click came as an extended key, but Enter is a character.
            screen.extended_key = false;
            return key_enter;
        }
    }
}
