// The console kit's program-wide screen state: the text screen's width, and
// what detect_screen (display_detection.cpp) and read_key (keyboard.cpp)
// found.
#pragma once
#include <cstdint>
#include "platform/pc.h"

// The text screen's width in columns: 80 on DOS; on POSIX the platform's
// now, which a terminal window of another width changes.
#ifdef BOOKVIEW_DOS
constexpr uint8_t screen_width() { return platform::screen_columns; }
#else
inline uint16_t screen_width() { return platform::text_columns(); }
#endif

// A screen of the PC's own sizes, 80 columns of 24, 25, 43 or 50 rows, as
// DOS always has; a terminal window of another size is not one.
#ifdef BOOKVIEW_DOS
constexpr bool pc_screen_size(uint8_t) { return true; }
#else
inline bool pc_screen_size(uint8_t rows)
{
    return screen_width() == platform::screen_columns && (rows == 24 || rows == 25 || rows == 43 || rows == 50);
}
#endif

// Column col of a layout drawn for 80 columns, which a wider screen shows in
// its middle.
inline platform::ScreenColumn layout_column(int col)
{
    return static_cast<platform::ScreenColumn>(col + (screen_width() - platform::screen_columns) / 2);
}

// The kit's program-wide state, set by detect_screen.
struct ScreenState {
    uint16_t screen_base;          // 0xB000 in mode 7, else 0xB800
    bool mono_mode;                // BIOS video mode 7 at start-up
    bool snow_wait;                // CGA-class colour adapter: wait for retrace
    uint8_t normal_cursor_start;   // 12 on 0xB000, else 6
    bool extended_key;             // the last read_key was an extended key
};
extern ScreenState screen;
