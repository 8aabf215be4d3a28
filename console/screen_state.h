// The console kit's program-wide screen state: the text screen's width, and
// what detect_screen (display_detection.cpp) and read_key (keyboard.cpp)
// found.
#pragma once
#include <cstdint>
#include "platform/pc.h"

// The text screen's width in columns, the platform's in every mode.
constexpr uint8_t screen_width = platform::screen_columns;

// The kit's program-wide state, set by detect_screen.
struct ScreenState {
    uint16_t screen_base;          // 0xB000 in mode 7, else 0xB800
    bool mono_mode;                // BIOS video mode 7 at start-up
    bool snow_wait;                // CGA-class colour adapter: wait for retrace
    uint8_t normal_cursor_start;   // 12 on 0xB000, else 6
    bool extended_key;             // the last read_key was an extended key
};
extern ScreenState screen;
