// Frames, framed areas and the pop-up window stack. A window saves the cells
// it and its shadow cover, with the cursor, and gives them back on close.
#include "console/windows.h"
#include "console/cursor.h"
#include "console/fills.h"
#include "console/screen_writes.h"
#include "platform/memory.h"

WindowStack window_stack;

namespace {

struct FrameChars {
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr FrameChars frame_styles[] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},   // 0: blank
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},   // 1: single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},   // 2: double
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},   // 3: double sides, single top and bottom
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},   // 4: single sides, double top and bottom
};
constexpr uint16_t style_count = sizeof frame_styles / sizeof frame_styles[0];
constexpr uint16_t shadow_styles = 5;   // open_window: 5 to 9 are 0 to 4 with a shadow

FrameChars frame_chars(uint16_t style)
{
    if (style < style_count) return frame_styles[style];
    const uint8_t ch = static_cast<uint8_t>(style & 0xFF);
    return {ch, ch, ch, ch, ch, ch};
}

// A top or bottom row: a corner, the horizontal run, a corner.
void frame_row(uint8_t x1, uint8_t x2, uint8_t row, uint8_t attr, uint8_t left, uint8_t horizontal,
               uint8_t right)
{
    PString<255> line;
    line.clear();
    line.push(left);
    line.append(char_string(horizontal, static_cast<uint8_t>(x2 - x1 - 1)));
    line.push(right);
    fast_write(x1, row, attr, line);
}

uint16_t region_bytes(const SavedWindow& w)
{
    const uint8_t width = static_cast<uint8_t>(w.x2 - w.x1 + 1);
    const uint8_t height = static_cast<uint8_t>(w.y2 - w.y1 + 1);
    return static_cast<uint16_t>(width * height * 2);
}

// The entry and its cell buffer, or nullptr when the heap has no room for both.
SavedWindow* new_saved_window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    auto* w = static_cast<SavedWindow*>(platform::heap_alloc(sizeof(SavedWindow)));
    if (w == nullptr) return nullptr;
    w->x1 = x1;
    w->y1 = y1;
    w->x2 = x2;
    w->y2 = y2;
    w->cells = static_cast<uint8_t*>(platform::heap_alloc(region_bytes(*w)));
    if (w->cells == nullptr) {
        platform::heap_free(w, sizeof(SavedWindow));
        return nullptr;
    }
    return w;
}

void free_saved_window(SavedWindow* w)
{
    platform::heap_free(w->cells, region_bytes(*w));
    platform::heap_free(w, sizeof(SavedWindow));
}

// The shadow falls to the lower left: the column left of the window from its
// second row down to the row below it, and that row up to the window's last
// column but one. The cells keep their characters.
void draw_shadow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    const uint8_t attr = make_attr(window_stack.shadow_fg, window_stack.shadow_bg);
    const uint8_t left = static_cast<uint8_t>(x1 - 1);
    const uint8_t below = static_cast<uint8_t>(y2 + 1);
    for (int row = y1 + 1; row <= below; ++row) paint_cells(left, static_cast<uint8_t>(row), attr, 1);
    paint_cells(x1, below, attr, static_cast<uint16_t>(x2 - x1));
}

} // namespace

void windows_start()
{
    for (SavedWindow*& entry : window_stack.entries) entry = nullptr;
    window_stack.depth = 0;
    window_stack.refused = 0;
    window_stack.shadow_fg = 3;
    window_stack.shadow_bg = 0;
}

void draw_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint16_t style)
{
    const FrameChars f = frame_chars(style);
    const uint8_t attr = make_attr(fg, bg);
    const uint8_t side[1] = {f.vertical};
    frame_row(x1, x2, y1, attr, f.top_left, f.horizontal, f.top_right);
    for (int row = y1 + 1; row < y2; ++row) {
        fast_write(x1, static_cast<uint8_t>(row), attr, Text(side, 1));
        fast_write(x2, static_cast<uint8_t>(row), attr, Text(side, 1));
    }
    frame_row(x1, x2, y2, attr, f.bottom_left, f.horizontal, f.bottom_right);
}

void framed_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint16_t style)
{
    clear_area(x1, y1, x2, y2, fg, bg);
    draw_frame(static_cast<uint8_t>(x1 + 1), y1, static_cast<uint8_t>(x2 - 1), y2, fg, bg, style);
}

// When the stack is full, or the heap has no room for the saved cells, the
// window is not drawn at all, so that nothing is covered that could not be
// given back. It still counts as open, and the close_window that matches it
// does nothing else: every later close pops the window its caller means.
void open_window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint16_t style)
{
    if (window_stack.depth == max_windows) {
        ++window_stack.refused;
        return;
    }
    const bool shadowed_style = style >= shadow_styles && style < shadow_styles + style_count;
    const bool shadow = shadowed_style && x1 > 1;
    const uint16_t drawn = shadowed_style ? style - shadow_styles : style;
    SavedWindow* w = shadow ? new_saved_window(static_cast<uint8_t>(x1 - 1), y1, x2, static_cast<uint8_t>(y2 + 1))
                            : new_saved_window(x1, y1, x2, y2);
    window_stack.entries[window_stack.depth++] = w;
    if (w == nullptr) return;
    save_region(w->x1, w->y1, w->x2, w->y2, w->cells);
    get_cursor(w->cursor_col, w->cursor_row, w->cursor_start, w->cursor_end);
    framed_area(x1, y1, x2, y2, fg, bg, drawn);
    if (shadow) draw_shadow(x1, y1, x2, y2);
}

void close_window()
{
    if (window_stack.refused > 0) {
        --window_stack.refused;
        return;
    }
    if (window_stack.depth == 0) return;
    SavedWindow*& top = window_stack.entries[--window_stack.depth];
    if (top == nullptr) return;
    restore_region(top->x1, top->y1, top->x2, top->y2, top->cells);
    set_cursor_pos(top->cursor_col, top->cursor_row);
    set_cursor_shape(top->cursor_start, top->cursor_end);
    free_saved_window(top);
    top = nullptr;
}
