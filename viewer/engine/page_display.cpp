// Book lines on the text rows: margin, colour codes, picture runs, phrases,
// the sideways scroll and the edge markers, drawn element by element into
// the row's cells, which then go to the screen in one go.
#include "viewer/engine/page_display.h"
#include "book/phrase_table.h"
#include "console/fills.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "book/book_image.h"
#include "viewer/engine/view_state.h"

namespace {

constexpr uint8_t left_marker = 174;
constexpr uint8_t right_marker = 175;
int last_column() { return screen_width(); }

struct RowDraw {
    LineCursor cursor;
    uint8_t row;
    bool marked;
    uint8_t attr;   // the drawing attribute
    int col;        // where the next element goes
    uint8_t cells[2 * platform::max_screen_columns];   // character and attribute of each column
};

bool is_marked(uint16_t line)
{
    return view.mark_on && view.mark_first <= line && line <= view.mark_last;
}

int columns_left(int col) { return last_column() + 1 - col; }
int at_most(int a, int b) { return a < b ? a : b; }

// Count cells from col (never left of the row) in attr, those past the
// row's end left out: the characters from chars on, or with step 0 copies
// of the first.
void put_run(RowDraw& d, int col, uint8_t attr, const uint8_t* chars, int step, int count)
{
    uint8_t* cell = &d.cells[2 * (col - 1)];
    for (const uint8_t* end = cell + 2 * at_most(count, columns_left(col)); cell < end; cell += 2, chars += step) {
        cell[0] = *chars;
        cell[1] = attr;
    }
}

void put_copies(RowDraw& d, int col, uint8_t attr, uint8_t ch, int count) { put_run(d, col, attr, &ch, 0, count); }

// One cell in the drawing attribute at col, a column of the row.
void put_char(RowDraw& d, int col, uint8_t ch)
{
    d.cells[2 * (col - 1)] = ch;
    d.cells[2 * (col - 1) + 1] = d.attr;
}

void put_text(RowDraw& d, int col, Text text) { put_run(d, col, d.attr, text.chars, 1, text.length()); }

void show_row(const RowDraw& d) { restore_region(1, d.row, last_column(), d.row, d.cells); }

uint8_t run_attr(const RowDraw& d, const Element& run)
{
    return d.marked ? view.mark_attr : run.attr;
}

uint8_t colour_code_attr(uint8_t code)
{
    switch (code) {
    case highlight1_on: return view.hilite1_attr;
    case highlight2_on: return view.hilite2_attr;
    case highlight3_on: return view.hilite3_attr;
    default: return view.normal_attr;
    }
}

// Whether anything with a width follows in the line.
bool more_to_show(LineCursor cursor)
{
    Element e;
    while (next_element(cursor, e))
        if (e.width > 0) return true;
    return false;
}

// Skips the columns hidden by the sideways scroll and draws the visible tail
// of the element that straddles the left edge: a picture run's copies, a
// phrase's last letters, blanks for a tab or the margin. False when the whole line
// lies left of the edge.
bool skip_hidden_columns(RowDraw& d, int w)
{
    Element e{};
    Element straddling{};
    while (w <= view.column_offset) {
        if (!next_element(d.cursor, e)) return false;
        w += e.width;
        straddling = e;
    }
    d.col = w - view.column_offset + 1;
    // A long picture run (or a wide margin) can reach past the last column: its
    // tail stops at the row's end.
    const int tail = at_most(d.col - 1, last_column());
    if (is_picture(d.cursor)) {
        put_copies(d, 1, run_attr(d, straddling), straddling.glyph, tail);
    } else if (straddling.kind == element_phrase) {
        // A phrase keeps its visible letters; blanks would lose text.
        const Text phrase = phrase_of(straddling.byte);
        put_text(d, 1, Text(phrase.chars + phrase.length() - (d.col - 1), static_cast<uint8_t>(tail)));
    } else {
        put_copies(d, 1, d.attr, ' ', tail);
    }
    return true;
}

// Draws the elements up to the line's end or to the first that no longer
// fits; true when the line holds more than the row shows.
bool draw_elements(RowDraw& d)
{
    const int last = last_column();
    Element e;
    while (next_element(d.cursor, e)) {
        switch (e.kind) {
        case element_run:
            if (d.col <= last) {
                const int n = at_most(e.count, columns_left(d.col));
                put_copies(d, d.col, run_attr(d, e), e.glyph, n);
                d.col += n;
            }
            break;
        case element_colour:
            if (!d.marked) d.attr = colour_code_attr(e.byte);
            break;
        case element_tab:
            if (d.col <= last) put_copies(d, d.col, d.attr, ' ', at_most(8, columns_left(d.col)));
            d.col += 8;
            break;
        case element_phrase:
            // A phrase is drawn whole or not at all; one that does not fit
            // ends the row, whose rest is then cleared.
            if (d.col + e.width - 1 > last) return true;
            put_text(d, d.col, phrase_of(e.byte));
            d.col += e.width;
            break;
        default:
            if (d.col > last) return e.kind != element_hidden || more_to_show(d.cursor);
            if (e.kind == element_hidden) break;
            put_char(d, d.col, e.glyph);
            ++d.col;
            break;
        }
    }
    return false;
}

} // namespace

void render_line(uint16_t line, uint8_t row)
{
    // Every cell of the row is drawn below, so the cells start unset.
    RowDraw d;
    d.row = row;
    d.marked = is_marked(line);
    d.attr = d.marked ? view.mark_attr : view.normal_attr;
    if (line > book().line_count && !view.text_menu_drawing) {
        put_copies(d, 1, d.attr, ' ', last_column());
        show_row(d);
        return;
    }
    d.cursor = open_line(line, view.normal_attr);
    skip_display_prefix(d.cursor);
    const bool picture = is_picture(d.cursor);
    const int start = picture ? 0 : book().left_margin;
    bool overflow = false;
    if (view.column_offset == 0) {
        d.col = start + 1;
        if (!picture) put_text(d, 1, view.margin_blanks);
        overflow = draw_elements(d);
    } else if (skip_hidden_columns(d, start)) {
        // What shows of the margin is already drawn, as blanks before col.
        overflow = draw_elements(d);
    } else {
        d.col = 1;
    }
    if (d.col <= last_column()) put_copies(d, d.col, d.attr, ' ', columns_left(d.col));
    if (overflow) put_char(d, last_column(), right_marker);
    if (view.column_offset > 0) put_char(d, 1, left_marker);
    show_row(d);
}

void render_page()
{
    for (uint8_t row = 2; row <= view.screen_rows - 1; ++row)
        render_line(static_cast<uint16_t>(view.top_line + row - 2), row);
}
