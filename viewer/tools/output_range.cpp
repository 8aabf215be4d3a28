#include "viewer/engine/status_line.h"
#include "viewer/tools/output_range.h"
#include "console/cursor.h"
#include "console/fills.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "platform/pc.h"
#include "book/book_image.h"
#include "viewer/engine/navigation.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/search_state.h"
#include "viewer/engine/sections.h"
#include "viewer/tools/status_questions.h"

bool marked_output = false;

namespace {

void set_marked_range()
{
    if (view.mark_on) {
        line_range = {view.mark_first, view.mark_last};
        marked_output = true;
        return;
    }
    draw_status_line();
    show_message("No text has been marked.  Press \"B\" to mark a block");
    answer_key = answer_cancelled;
}

} // namespace

void choose_output_range()
{
    view.mark_growing = false;
    goto_xy(1, view.screen_rows);
    platform::con_set_text_attr(view.prompt_attr);
    blank_row(view.screen_rows, view.prompt_attr);
    uint8_t key = ask_letter(" <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ",
                             view.mark_on ? 'M' : 'S', "\r\x1b" "WSCM");
    answer_key = key == key_esc ? answer_cancelled : 0;
    if (key == key_enter) key = view.mark_on ? 'M' : 'S';
    if (key == 'S' && book().section_start_count == 0) key = 'W';
    marked_output = false;
    switch (key) {
    case 'W':
        line_range = {1, book().line_count};
        break;
    case 'S':
        set_top_section_range();
        break;
    case 'C':
        line_range = {view.top_line, last_visible_line()};
        break;
    case 'M':
        set_marked_range();
        break;
    }
    use_normal_attr();
    draw_status_line();
}

bool output_source(uint16_t line, String255& text)
{
    const bool picture = is_picture(open_line(line, view.normal_attr));
    text = line_text(line, true);
    return picture || !(text.length() >= 3 && text[0] == '-' && text[1] == 'C' && text[2] == '-');
}
