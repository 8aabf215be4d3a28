// F, R and Ctrl+L: the search for a text, case ignored for a..z, over the
// whole book or the section at the top of the page.
#include "console/fills.h"
#include "console/line_editor.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "platform/pc.h"
#include "platform/reading_state.h"
#include "book/book_image.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/found_cells.h"
#include "viewer/tools/search_state.h"
#include "viewer/engine/sections.h"
#include "viewer/tools/status_questions.h"
#include "viewer/tools/stored_search.h"
#include "viewer/tools/tools.h"

namespace {

constexpr uint16_t poll_interval = 80;        // lines between looks at the keyboard
constexpr uint8_t progress_column = 13;       // inside " Searching (    ) "
constexpr uint16_t unsuccessful_ms = 1500;

// Text rows above a hit: it stands on the page's eleventh text row on the
// PC's screens, on its middle one in a terminal window of another size.
uint16_t hit_row_offset()
{
    if (!pc_screen_size(view.screen_rows)) return static_cast<uint16_t>((view.screen_rows - 3) / 2);
    return 10;
}

// Where needle first occurs in haystack, from 1; 0 when it does not (an
// empty needle never does).
int text_position(Text haystack, Text needle)
{
    const int n = needle.length();
    if (n == 0) return 0;
    for (int start = 0; start + n <= haystack.length(); ++start) {
        int i = 0;
        while (i < n && haystack[start + i] == needle[i]) ++i;
        if (i == n) return start + 1;
    }
    return 0;
}

void ask_scope()
{
    const uint8_t key = ask_letter(" <G>lobal or <L>ocal search? ", search.search_global ? 'G' : 'L',
                                   "\r\x1b" "GL");
    if (key == key_esc) answer_key = answer_cancelled;
    if (key == 'G' || key == 'L') search.search_global = key == 'G';
    use_normal_attr();
    draw_status_line();
}

void set_scope_range()
{
    if (search.search_global) {
        line_range = {1, book().line_count};
    } else {
        set_top_section_range();
    }
}

// The questions of a fresh search; false when it goes no further.
bool ask_fresh_search()
{
    search.search_text.assign(status_prompt("Text to find: ", search.search_text, search_field));
    search.enter_repeats = answer_key != answer_cancelled;
    if (answer_key == answer_cancelled) return false;
    platform::search_history_add(search.search_text);
    search.search_key.assign(upper_string(search.search_text));
    ask_scope();
    set_scope_range();
    return answer_key != answer_cancelled;
}

// How far the scan has got, in whole percent rounded half away from zero;
// lines before the range's start count as its start.
void show_progress(uint16_t line)
{
    const uint32_t done = line > line_range.range_first ? line - line_range.range_first : 0;
    const uint32_t span = line_range.range_last - line_range.range_first + 1u;
    const uint32_t percent = (done * 200 + span) / (2 * span);
    PString<4> text{};
    PString<4> digits{};
    append_number(digits, percent);
    while (text.length() + digits.length() < 3) text.push(' ');
    text.append(digits);
    text.push('%');
    fast_write(progress_column, view.screen_rows, view.prompt_attr, text);
}

enum class ScanEnd : uint8_t { hit, miss, abandoned };

ScanEnd scan(uint16_t start, uint16_t& hit_line, int& hit_position)
{
    fast_write(1, view.screen_rows, view.prompt_attr, " Searching (    ) ");
    learn_search_key(search.search_key);
    for (uint32_t n = start; n <= line_range.range_last; ++n) {
        const uint16_t line = static_cast<uint16_t>(n);
        if (line % poll_interval == 0 && !(search.search_repeat && line == start)) {
            if (esc_waiting()) return ScanEnd::abandoned;
            show_progress(line);
        }
        int position = stored_key_position(line);
        if (position < 0) position = text_position(upper_string(line_text(line, false)), search.search_key);
        if (position > 0) {
            hit_line = line;
            hit_position = position;
            return ScanEnd::hit;
        }
    }
    return ScanEnd::miss;
}

void show_hit(uint16_t line, int position)
{
    search.next_line = static_cast<uint16_t>(line + 1);
    const uint16_t above = hit_row_offset();
    view.top_line = line > above ? static_cast<uint16_t>(line - above) : 1;
    render_page();
    paint_found(line, static_cast<uint8_t>(line - view.top_line + 2), static_cast<uint8_t>(position - 1),
                static_cast<uint8_t>(search.search_text.length()));
}

void report_miss()
{
    static const char* const messages[2][2] = {
        {"- Local search unsuccessful -", "- Global search unsuccessful -"},
        {"- Repeat (local) search unsuccessful -", "- Repeat (global) search unsuccessful -"},
    };
    PString<40> message{};
    message.assign(messages[search.search_repeat][search.search_global]);
    blank_row(view.screen_rows, view.normal_attr);
    write_centered(1, screen_width(), view.screen_rows, 14, 0, message);
    platform::con_delay(unsuccessful_ms);
}

} // namespace

void find_text()
{
    answer_key = 0;
    if (!search.search_repeat && !ask_fresh_search()) {
        draw_status_line();
        return;
    }
    const uint16_t start = search.search_repeat ? search.next_line : line_range.range_first;
    uint16_t hit_line = 0;
    int hit_position = 0;
    switch (scan(start, hit_line, hit_position)) {
    case ScanEnd::abandoned:
        draw_status_line();
        render_page();
        return;
    case ScanEnd::hit:
        show_hit(hit_line, hit_position);
        break;
    case ScanEnd::miss:
        report_miss();
        break;
    }
    draw_status_line();
}
