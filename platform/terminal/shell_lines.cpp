#include "platform/terminal/shell_lines.h"
#include <cstring>
#include "common/text/cp437.h"
#include "common/text/hosted/utf8_string.h"

namespace platform::terminal {

namespace {

// More changed rows than a key prompt and a few message rows.
constexpr int most_rows_written = 4;

const uint8_t* row_cells(const uint8_t* video, int row) { return video + row * screen_columns * 2; }

int row_end(const uint8_t* cells)
{
    int end = screen_columns;
    while (end > 0 && (cells[(end - 1) * 2] == ' ' || cells[(end - 1) * 2] == 0)) --end;
    return end;
}

void append_line(const uint8_t* cells, std::string& out)
{
    const int end = row_end(cells);
    for (int col = 0; col < end; ++col) append_utf8(out, cp437_unicode[cells[col * 2]]);
    out += "\r\n";
}

bool same_chars(const uint8_t* chars, const uint8_t* cells)
{
    for (int col = 0; col < screen_columns; ++col)
        if (chars[col] != cells[col * 2]) return false;
    return true;
}

} // namespace

std::string written_lines(const uint8_t* video, int cursor_row, int cursor_col)
{
    const int rows = cursor_row + (cursor_col > 0 ? 1 : 0);
    std::string text;
    bool any = false;
    for (int row = 0; row < rows; ++row) {
        append_line(row_cells(video, row), text);
        any = any || row_end(row_cells(video, row)) > 0;
    }
    return any ? text : std::string();
}

bool blank_below_cursor(const uint8_t* video, int rows, int cursor_row)
{
    for (int row = cursor_row + 1; row < rows; ++row)
        if (row_end(row_cells(video, row)) > 0) return false;
    return true;
}

std::string fresh_line(const Capabilities& caps, int columns)
{
    const std::string end = caps.am && caps.xenl ? std::string(columns, ' ') + "\r" : std::string("\r\n");
    return modes_in_place(caps) + caps.sgr0 + end;
}

void take_snapshot(ScreenSnapshot& snapshot, const uint8_t* video, int rows)
{
    snapshot.rows = rows < most_screen_rows ? rows : most_screen_rows;
    for (int row = 0; row < snapshot.rows; ++row)
        for (int col = 0; col < screen_columns; ++col) snapshot.chars[row][col] = row_cells(video, row)[col * 2];
}

bool lines_since_snapshot(ScreenSnapshot& snapshot, const uint8_t* video, int rows, std::string& out)
{
    if (rows != snapshot.rows) return false;
    int changed = 0;
    for (int row = 0; row < rows; ++row)
        if (!same_chars(snapshot.chars[row], row_cells(video, row))) ++changed;
    if (changed == 0) return true;
    if (changed > most_rows_written || !same_chars(snapshot.chars[0], row_cells(video, 0))) return false;
    for (int row = 0; row < rows; ++row)
        if (!same_chars(snapshot.chars[row], row_cells(video, row)) && row_end(row_cells(video, row)) > 0)
            append_line(row_cells(video, row), out);
    take_snapshot(snapshot, video, rows);
    return true;
}

} // namespace platform::terminal
