// Finds the cells of matched characters by laying the line out as the page
// display does: a text line starts after the left margin, a picture line at
// column 1; hidden prefixes, the hidden character and colour codes take no
// cell, a tab takes 8, a phrase its length; the sideways scroll shifts all.
// A cell is painted only where the page shows that character: the letters a
// phrase across the left edge shows are painted, while the edge markers, the
// cleared cells of a phrase that does not fit before the last column and what
// lies past the last column keep their colours.
#include "viewer/tools/found_cells.h"
#include "book/phrase_table.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "book/book_image.h"
#include "viewer/engine/view_state.h"

namespace {

int last_column() { return screen_width(); }

// Characters an element gives the line's text without colour codes.
int text_length(const Element& e)
{
    switch (e.kind) {
    case element_colour: return 0;
    case element_tab: return 8;
    case element_phrase: return phrase_of(e.byte).length();
    case element_run: return e.count;
    default: return 1;   // a character, the hidden character
    }
}

// The character that the display shows for character k of an element.
uint8_t shown_char(const Element& e, int k)
{
    switch (e.kind) {
    case element_tab: return ' ';
    case element_phrase: return phrase_of(e.byte)[k];
    default: return e.glyph;   // a character or a picture run
    }
}

// Steps the cursor past what the display hides at the start of a text line;
// returns how many characters of the line's text that was.
int skip_hidden_prefix(LineCursor& cursor)
{
    LineCursor after = cursor;
    skip_display_prefix(after);
    int length = 0;
    Element e;
    while (cursor.pos < after.pos && next_element(cursor, e)) length += text_length(e);
    return length;
}

} // namespace

void paint_found(uint16_t line, uint8_t row, uint8_t first, uint8_t count)
{
    const int end = first + count;
    LineCursor cursor = open_line(line, view.normal_attr);
    int pos = 0;                                 // text position of the element's first character
    int col = 1 - view.column_offset;            // screen column of its first cell
    if (!is_picture(cursor)) {
        pos = skip_hidden_prefix(cursor);
        col += book().left_margin;
    }
    Element e;
    while (pos < end && col <= last_column() && next_element(cursor, e)) {
        const int length = e.width == 0 ? 0 : text_length(e);
        for (int k = 0; k < length; ++k) {
            const int c = col + k;
            if (pos + k < first || pos + k >= end || c < 1 || c > last_column()) continue;
            if (screen_char(static_cast<ScreenColumn>(c), row) == shown_char(e, k))
                paint_cells(static_cast<ScreenColumn>(c), row, view.found_attr, 1);
        }
        pos += text_length(e);
        col += e.width;
    }
}
