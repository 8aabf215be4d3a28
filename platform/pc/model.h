// The state of the modelled PC, shared by both front ends. Engine code never
// includes this: it sees only platform/pc.h.
#pragma once
#include <cstdint>
#include "platform/pc.h"

namespace platform {

enum class Adapter : uint8_t { none, mda, cga, mcga, ega, vga };

// What the BIOS reports about the display, chosen by the front end.
struct DisplayProfile {
    Adapter adapter;
    bool colour_display;   // the monitor: false for a monochrome one
    uint8_t start_mode;    // BIOS video mode at start (3, 7, or a graphics mode)
    uint8_t start_rows;    // rows of the text screen at start: 24, 25, 43, 50, or a window's
    uint8_t font_rows;     // rows the 8x8 font gives: 43 (EGA) or 50 (VGA)
    // Rows a text mode set gives: 25, or 24 on a display that shows no more
    // (an 80x24 terminal).
    uint8_t text_rows = 25;
    // Columns in every mode: 80, or a terminal window's width.
    uint16_t columns = screen_columns;
};

// The PC but its video memory: what a reset starts afresh.
struct PcState {
    DisplayProfile profile;
    uint8_t mode;              // BIOS video mode
    uint8_t rows;              // text rows shown
    uint16_t columns;          // text columns shown (the BIOS data area's count)
    uint16_t cursor_col;       // 0-based, BIOS page 0
    uint8_t cursor_row;
    uint16_t cursor_shape;     // CX of service 01h; 0x2000 hides it
    bool blink;                // attribute bit 7 blinks (true) or brightens
    uint8_t cga_mode_register;
    uint32_t status_reads;     // reads of port 0x3DA: the retrace waits
    // The run-time console.
    uint16_t win_x1, win_x2;   // 0-based, inclusive
    uint8_t win_y1, win_y2;
    uint8_t text_attr;
    uint8_t normal_attr;
    bool check_snow;
    uint16_t last_mode;
    uint8_t pending_scan;      // second half of an extended key for con_read_key
    bool has_pending_scan;
    uint32_t bells;
    // The rows the console scrolled since the front end last showed the
    // screen: moved_top..moved_bottom by moved_by (up when positive); 0 none,
    // moves_mixed when they were not all of one region and direction.
    uint8_t moved_top, moved_bottom;
    int8_t moved_by;
    bool moves_mixed;
};

// The video memory outlives a reset: a mode set blanks the part the display
// can show in any mode, all that is ever shown, so that the room for the
// largest screen costs nothing until a screen of that size is used.
struct PcModel : PcState {
    uint8_t video[video_bytes];
};

// The text screen a terminal window of columns x rows (at least 80x24)
// gives: exactly 80x25, 80x43 or 80x50 is the PC's, 25 rows in a text mode
// and the window's rows at start and with the 8x8 font; any other size is
// a screen of the window's own size in every mode, up to the model's most.
void fit_to_window(DisplayProfile& profile, int columns, int rows);

PcModel& pc();
// Starts the model from the front end's display profile: mode, rows, a blank
// screen (video memory as far as the display can show), the console over the
// whole screen.
void pc_reset();

// Forgets the exit steps of an earlier run (the scripted front end runs a
// program many times in one process).
void exit_steps_reset();

// Scan codes of the printable keys, for front ends that build BIOS pairs.
uint8_t scan_code_for(uint8_t ch);

} // namespace platform
