// Frames in five line styles, framed areas and pop-up windows that save and
// restore what they cover, with an optional shadow.
#pragma once
#include <cstdint>

struct SavedWindow {
    uint8_t* cells;                 // save_region layout, width x height x 2 bytes
    uint8_t x1, y1, x2, y2;
    uint8_t cursor_col, cursor_row, cursor_start, cursor_end;
};

constexpr int max_windows = 10;

// An entry is nullptr for a window the heap had no room for; refused counts
// the windows asked for while the stack was full (see open_window).
struct WindowStack {
    SavedWindow* entries[max_windows];
    uint8_t depth;
    uint8_t refused;
    uint8_t shadow_fg;
    uint8_t shadow_bg;
};
extern WindowStack window_stack;

void windows_start();   // empties the stack, shadow colours 3 on 0
void draw_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint16_t style);
void framed_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint16_t style);
void open_window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint16_t style);
void close_window();
