// Screen, colour and keyboard primitives: direct writes to the text buffer,
// attribute bytes, the display classification, the cursor and the keyboard.
#pragma once
#include <cstdint>
#include "common/pstring.h"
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

// display_type codes.
enum DisplayType : uint8_t {
    display_none = 0,
    display_mono = 1,
    display_cga = 2,
    display_mcga_mono = 3,
    display_mcga_colour = 4,
    display_ega_mono = 5,
    display_ega_colour = 6,
    display_vga_mono = 7,
    display_vga_colour = 8,
};

// The console kit's start-up, before anything is drawn: detect_screen reads
// the video mode into screen (monochrome or colour, video segment, the
// normal cursor's shape, whether a CGA-class adapter needs waits against
// snow), the platform console's own writes are told the same snow rule, and
// the window stack starts empty.
void console_start();

void detect_screen();
bool is_ega_or_vga();

void fast_write(uint8_t col, uint8_t row, uint8_t attr, Text text);
void write_chars(uint8_t col, uint8_t row, Text text);
void paint_cells(uint8_t col, uint8_t row, uint8_t attr, uint16_t count);
void save_region(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t* buffer);
void restore_region(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const uint8_t* buffer);
void read_cell(uint8_t col, uint8_t row, uint8_t& attr, uint8_t& ch);
uint8_t screen_char(uint8_t col, uint8_t row);

void goto_xy(uint8_t col, uint8_t row);
uint8_t where_x();
uint8_t where_y();
void set_cursor_pos(uint8_t col, uint8_t row);
void get_cursor(uint8_t& col, uint8_t& row, uint8_t& start, uint8_t& end);
void set_cursor_shape(uint8_t start, uint8_t end);
void cursor_on();
void cursor_off();
void set_normal_cursor();
void write_at(uint8_t col, uint8_t row, Text text);

uint8_t read_key();
// read_key for a screen that can be drawn again at any moment: when the
// display changes its size while the key is awaited, redraw runs (it sets
// the screen up again and draws everything) and the wait goes on.
uint8_t read_key_redrawing(void (*redraw)());

PString<255> char_string(uint8_t ch, uint8_t count);
PString<255> fill_string(uint8_t count, uint8_t ch);
uint8_t make_attr(uint8_t fg, uint8_t bg);

void paint_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg);
void clear_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg);
void fill_area(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t ch);
void write_colored(uint8_t col, uint8_t row, uint8_t fg, uint8_t bg, Text text);
void write_centered(uint8_t x1, uint8_t x2, uint8_t row, uint8_t fg, uint8_t bg, Text text);

uint8_t screen_mode();
uint8_t display_type();
bool is_colour_display();
void bright_background(uint8_t adapter_class);
void blinking_background(uint8_t adapter_class);
