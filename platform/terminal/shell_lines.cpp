#include "platform/terminal/shell_lines.h"
#include <cstring>
#include "common/text/cp437.h"
#include "common/text/hosted/utf8_string.h"

namespace platform::terminal {

namespace {

// More changed rows than a key prompt and a few message rows.
constexpr int most_rows_written = 4;

// The cells of one row, and how many there are.
struct Row {
    const uint8_t* cells;
    int columns;
};

Row row_cells(const uint8_t* video, int row, int columns) { return {video + row * columns * 2, columns}; }

int row_end(Row row)
{
    const uint8_t* cells = row.cells;
    int end = row.columns;
    while (end > 0 && (cells[(end - 1) * 2] == ' ' || cells[(end - 1) * 2] == 0)) --end;
    return end;
}

void append_line(Row row, std::string& out)
{
    const int end = row_end(row);
    for (int col = 0; col < end; ++col) append_utf8(out, cp437_unicode[row.cells[col * 2]]);
    out += "\r\n";
}

bool same_chars(const uint8_t* chars, Row row)
{
    for (int col = 0; col < row.columns; ++col)
        if (chars[col] != row.cells[col * 2]) return false;
    return true;
}

} // namespace

std::string written_lines(const uint8_t* video, int cursor_row, int cursor_col, int columns)
{
    const int rows = cursor_row + (cursor_col > 0 ? 1 : 0);
    std::string text;
    bool any = false;
    for (int row = 0; row < rows; ++row) {
        append_line(row_cells(video, row, columns), text);
        any = any || row_end(row_cells(video, row, columns)) > 0;
    }
    return any ? text : std::string();
}

bool blank_below_cursor(const uint8_t* video, int rows, int cursor_row, int columns)
{
    for (int row = cursor_row + 1; row < rows; ++row)
        if (row_end(row_cells(video, row, columns)) > 0) return false;
    return true;
}

std::string fresh_line(const Capabilities& caps, int columns)
{
    const std::string end = caps.am && caps.xenl ? std::string(columns, ' ') + "\r" : std::string("\r\n");
    return modes_in_place(caps) + caps.sgr0 + end;
}

void take_snapshot(ScreenSnapshot& snapshot, const uint8_t* video, int rows, int columns)
{
    snapshot.rows = rows < most_screen_rows ? rows : most_screen_rows;
    snapshot.columns = columns < most_screen_columns ? columns : most_screen_columns;
    for (int row = 0; row < snapshot.rows; ++row)
        for (int col = 0; col < snapshot.columns; ++col)
            snapshot.chars[row][col] = row_cells(video, row, columns).cells[col * 2];
}

bool lines_since_snapshot(ScreenSnapshot& snapshot, const uint8_t* video, int rows, std::string& out, int columns)
{
    if (rows != snapshot.rows || columns != snapshot.columns) return false;
    const auto row_of = [&](int row) { return row_cells(video, row, columns); };
    int changed = 0;
    for (int row = 0; row < rows; ++row)
        if (!same_chars(snapshot.chars[row], row_of(row))) ++changed;
    if (changed == 0) return true;
    if (changed > most_rows_written || !same_chars(snapshot.chars[0], row_of(0))) return false;
    for (int row = 0; row < rows; ++row)
        if (!same_chars(snapshot.chars[row], row_of(row)) && row_end(row_of(row)) > 0) append_line(row_of(row), out);
    take_snapshot(snapshot, video, rows, columns);
    return true;
}

} // namespace platform::terminal
