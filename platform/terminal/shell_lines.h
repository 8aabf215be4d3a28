// The PC screen's text as plain lines on the shell's normal screen: what the
// program wrote around a child program, and the messages it leaves at exit.
// Each row is cut after its last non-blank cell, each byte written as its
// code page 437 glyph in UTF-8 (never a control byte), then CR LF.
#pragma once
#include <cstdint>
#include <string>
#include "platform/pc.h"
#include "platform/terminal/screen_update.h"

namespace platform::terminal {

// The rows teletype output has written, as lines: from the top to the
// cursor's row, that row only when the cursor stands past its start. Empty
// when every one of them is blank.
// A row of video holds columns cells.
std::string written_lines(const uint8_t* video, int cursor_row, int cursor_col, int columns = screen_columns);
// Every row below the cursor's is blank, as after a clear and some teletype output.
bool blank_below_cursor(const uint8_t* video, int rows, int cursor_row, int columns = screen_columns);

// Where a child left the cursor and the pen, the start of a fresh line in
// the terminal's own colours and the modes that change what writing does
// put back (insert mode off, automatic margins on, the normal character
// set): the cursor's column is not known, and asking the terminal would mix
// its answer with typed keys. On a terminal whose
// automatic margins wait at the last column for the next character (am and
// xenl), a row's width of blanks and a carriage return end at column 1 of
// the same row when the cursor stood at column 1, else at column 1 of the
// next row; without that, CR LF.
std::string fresh_line(const Capabilities& caps, int columns);

// The characters of the screen as the shell's screen was last given them.
struct ScreenSnapshot {
    int rows = 0;
    int columns = 0;
    // Only rows x columns hold characters, those take_snapshot gave: left
    // unset otherwise, so that the largest screen's room costs nothing.
    uint8_t chars[most_screen_rows][most_screen_columns];
};

void take_snapshot(ScreenSnapshot& snapshot, const uint8_t* video, int rows, int columns = screen_columns);
// What the program wrote since the snapshot, as lines onto out, and the
// snapshot brought up to date: each changed row that is not blank now.
// False, with nothing written, when the program draws its own screen again:
// the top row changed, more than 4 rows did, or the number of rows or columns.
bool lines_since_snapshot(ScreenSnapshot& snapshot, const uint8_t* video, int rows, std::string& out,
                          int columns = screen_columns);

} // namespace platform::terminal
