// Start-up and shut-down of the viewer.
#include "viewer/engine/page_display.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/viewer.h"
#include "console/cursor.h"
#include "console/display_detection.h"
#include "console/fills.h"
#include "console/screen_state.h"
#include "platform/exit.h"
#include "platform/pc.h"
#include "platform/reading_state.h"
#include "book/book_sections.h"
#include "viewer/engine/colours.h"
#include "viewer/engine/key_loop.h"
#include "viewer/engine/section_menu.h"
#include "viewer/engine/sections.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/search_state.h"
#include "viewer/tools/tools.h"

ViewState view;
LineRange line_range;
uint8_t answer_key;

namespace {

// The place the book was left at the last time, where the target keeps one:
// the page there, the saved place, and the section menu on its section, so
// that Cancel in the menu goes back to it.
void recall_place()
{
    platform::ReadingPlace place{};
    if (!platform::recall_reading_place(place)) return;
    view.top_line = place.top_line;
    view.column_offset = place.column_offset;
    view.saved_top_line = place.saved_top_line;
    view.saved_column_offset = place.saved_column_offset;
    if (book().section_count == 0) return;
    top_section_start();
    menu.menu_choice = view.current_section > 0 ? static_cast<uint8_t>(view.current_section) : 1;
}

void keep_place()
{
    platform::keep_reading_place({view.top_line, view.column_offset, view.saved_top_line, view.saved_column_offset});
}

} // namespace

void reset_viewer()
{
    view = ViewState{};
    line_range = LineRange{};
    answer_key = 0;
    menu = SectionMenu{};
    menu.menu_choice = 1;
    reset_search();
    reset_export();
    reset_printing();
}

void run_viewer()
{
    start_viewer();
    run_key_loop();
    keep_place();
    stop_viewer();
}

void start_viewer()
{
    set_up_screen();
    select_block(1);
    choose_colours();
    view.exit_attr = platform::con_text_attr();
    use_normal_attr();
    if (is_colour_display()) {
        view.found_attr = 0x30;
        set_prompt_attr();
    } else {
        view.found_attr = 0x70;
        view.prompt_attr = 0x0F;
    }
    if ((view.mark_attr & 0xF0) == (view.normal_attr & 0xF0)) view.mark_attr = 0x07;
    find_help_file();
    fill_area(1, 1, screen_width(), view.screen_rows, 7, 0, ' ');
    cursor_off();
    view.top_line = 1;
    recall_place();
    view.margin_blanks.assign(fill_string(book().left_margin, ' '));
    pad_section_names();
    if (book().section_count >= 2) {
        section_menu();
    } else {
        draw_status_line();
        render_page();
    }
}

void stop_viewer()
{
    blinking_background(view.adapter_class);
    cursor_on();
    platform::con_set_text_attr(view.exit_attr);
    platform::con_clear_screen();
}

void quit_viewer()
{
    keep_place();
    stop_viewer();
    platform::exit_program(0);
}

void pad_section_names()
{
    BookHeader& h = book();
    uint8_t width = 0;
    for (uint8_t i = 1; i <= h.section_count; ++i) {
        trim_right(section_name(i));
        if (section_name(i).len > width) width = section_name(i).len;
    }
    for (uint8_t i = 1; i <= h.section_count; ++i)
        while (section_name(i).len < width) section_name(i).push(' ');
    view.section_name_width = width;
}
