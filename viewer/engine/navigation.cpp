// Navigation: every move changes the view state and redraws what changed; a
// one-line move shifts the text rows and draws only the new row.
#include "viewer/engine/navigation.h"
#include "console/display_detection.h"
#include "console/screen_state.h"
#include "platform/pc.h"
#include "book/book_sections.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/sections.h"

namespace {

// Text rows on the screen: rows 2 to screen_rows - 1.
uint16_t text_rows() { return static_cast<uint16_t>(view.screen_rows - 2); }

uint16_t line_count() { return book().line_count; }

} // namespace

uint16_t last_visible_line()
{
    const uint32_t last = view.top_line + text_rows() - 1u;
    return static_cast<uint16_t>(last < line_count() ? last : line_count());
}

void extend_mark()
{
    if (!view.mark_on || !view.mark_growing) return;
    const uint16_t last = last_visible_line();
    view.mark_first = view.mark_anchor < last ? view.mark_anchor : last;
    view.mark_last = view.mark_anchor < last ? last : view.mark_anchor;
}

void scroll_text_rows(bool down)
{
    platform::con_window(1, 2, screen_width(), static_cast<uint8_t>(view.screen_rows - 1));
    use_normal_attr();
    platform::con_goto_xy(1, 1);
    if (down) {
        platform::con_insert_line();
    } else {
        platform::con_delete_line();
    }
    platform::con_window(1, 1, screen_width(), view.screen_rows);
    if (view.reblink_after_scroll) bright_background(view.adapter_class);
}

void line_up()
{
    if (view.top_line <= 1) return;
    scroll_text_rows(true);
    --view.top_line;
    extend_mark();
    if (view.mark_growing) {
        render_page();
    } else {
        render_line(view.top_line, 2);
    }
}

namespace {

// A growing mark can lose lines at a move: one that runs up from its anchor
// to the last line on the screen, or one that a restored position left
// behind. The rows above the last whose lines went into the mark or out of
// it are drawn again.
void redraw_mark_changes(uint16_t first_marked, uint16_t last_marked)
{
    for (uint16_t line = view.top_line; line < last_visible_line(); ++line) {
        const bool was = line >= first_marked && line <= last_marked;
        const bool is = line >= view.mark_first && line <= view.mark_last;
        if (was != is) render_line(line, static_cast<uint8_t>(line - view.top_line + 2));
    }
}

} // namespace

void line_down()
{
    if (view.top_line + text_rows() - 1u >= line_count()) return;
    const uint16_t first_marked = view.mark_first;
    const uint16_t last_marked = view.mark_last;
    scroll_text_rows(false);
    ++view.top_line;
    extend_mark();
    render_line(last_visible_line(), static_cast<uint8_t>(view.screen_rows - 1));
    if (view.mark_on && view.mark_growing) redraw_mark_changes(first_marked, last_marked);
}

void go_to_line(uint16_t line)
{
    view.top_line = line;
    extend_mark();
    render_page();
}

void page_down()
{
    const uint16_t step = static_cast<uint16_t>(text_rows() - 1);
    if (view.top_line + step >= line_count()) return;
    go_to_line(static_cast<uint16_t>(view.top_line + step));
}

void page_up()
{
    const uint16_t step = static_cast<uint16_t>(text_rows() - 1);
    if (view.top_line <= 1) return;
    go_to_line(view.top_line < text_rows() ? 1 : static_cast<uint16_t>(view.top_line - step));
}

void go_to_start() { go_to_line(1); }

void go_to_end()
{
    if (text_rows() >= line_count()) return;
    go_to_line(static_cast<uint16_t>(line_count() - (text_rows() - 1)));
}

void scroll_left_1()
{
    if (view.column_offset == 0) return;
    --view.column_offset;
    render_page();
}

void scroll_right_1()
{
    if (view.column_offset > max_column_offset - 8) return;
    ++view.column_offset;
    render_page();
}

void scroll_left_8()
{
    view.column_offset = view.column_offset <= 7 ? 0 : static_cast<uint8_t>(view.column_offset - 8);
    render_page();
}

void scroll_right_8()
{
    if (view.column_offset > max_column_offset - 8) return;
    view.column_offset = static_cast<uint8_t>(view.column_offset + 8);
    render_page();
}

void next_section()
{
    const uint8_t count = book().section_start_count;
    uint16_t target;
    if (view.top_line < section_start(1)) {
        target = section_start(1);
    } else {
        top_section_start();
        if (view.current_section >= count) return;
        target = section_start(static_cast<uint8_t>(view.current_section + 1));
    }
    go_to_line(target);
}

void previous_section()
{
    const uint8_t count = book().section_start_count;
    if (count <= 1 || view.top_line < section_start(1)) {
        view.top_line = 1;
    } else {
        top_section_start();
        const uint16_t k = view.current_section;
        if (section_start(static_cast<uint8_t>(k)) != view.top_line) {
            view.top_line = section_start(static_cast<uint8_t>(k));
        } else if (k > 1) {
            view.top_line = section_start(static_cast<uint8_t>(k - 1));
        }
    }
    go_to_line(view.top_line);
}

void toggle_mark()
{
    if (view.mark_on) {
        view.mark_on = false;
    } else {
        view.mark_on = view.mark_growing = true;
        view.mark_anchor = view.mark_first = view.mark_last = last_visible_line();
    }
    render_page();
}

void save_position()
{
    view.saved_top_line = view.top_line;
    view.saved_column_offset = view.column_offset;
}

void restore_position()
{
    if (view.saved_top_line == 0) return;
    view.top_line = view.saved_top_line;
    view.column_offset = view.saved_column_offset;
    render_page();
}
