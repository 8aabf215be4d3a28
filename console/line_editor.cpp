// The field editor keeps one rule: the cursor stands on the character that
// the next key works on (pos = length + 1 appends), at start + pos - 1 -
// first, where first counts the characters scrolled off to the left. A
// field as wide as its maximum length never scrolls (first stays 0).
#include "console/line_editor.h"
#include "common/bytes.h"
#include "console/cursor.h"
#include "console/field_keys.h"
#include "console/fills.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen_state.h"
#include "platform/pc.h"
#include "platform/reading_state.h"

bool insert_mode = true;

namespace {

struct EditState {
    String255 text;
    Text default_text;
    uint8_t start;        // screen column of the field's first cell
    uint8_t row;
    uint8_t width;        // cells on the screen
    uint8_t max_length;
    bool takes_tilde;
    uint8_t pos;          // 1-based index of the character under the cursor
    uint8_t first;        // characters scrolled off to the left
};

uint8_t column_of(const EditState& s, int pos) { return static_cast<uint8_t>(s.start + pos - 1 - s.first); }

void place_cursor(const EditState& s) { goto_xy(column_of(s, s.pos), s.row); }

// The part of the text that the cells show.
Text shown_text(const EditState& s)
{
    const int after_first = s.text.length() - s.first;
    return Text(s.text.chars + s.first, static_cast<uint8_t>(after_first < s.width ? after_first : s.width));
}

void write_text(const EditState& s) { write_at(s.start, s.row, shown_text(s)); }

void write_blanks(uint8_t col, uint8_t row, int count)
{
    if (count > 0) write_at(col, row, char_string(' ', static_cast<uint8_t>(count)));
}

// The shown text and blanks over the rest of the cells.
void write_field(const EditState& s)
{
    const Text shown = shown_text(s);
    write_text(s);
    write_blanks(static_cast<uint8_t>(s.start + shown.length()), s.row, s.width - shown.length());
}

// The text and one blank over the cell that a deletion has freed.
void write_text_after_delete(const EditState& s)
{
    write_text(s);
    const int shown = shown_text(s).length();
    if (shown < s.width) write_blanks(static_cast<uint8_t>(s.start + shown), s.row, 1);
}

// The scroll that keeps the cursor's cell in view and leaves no cell empty
// while characters are scrolled off. The append position of a full field
// lies just behind its last cell, as in a field that never scrolls.
uint8_t scroll_for(const EditState& s)
{
    int first = s.first;
    const int fill = s.text.length() + 1 - s.width;
    if (first > fill) first = fill < 0 ? 0 : fill;
    const int pos = s.pos < s.max_length ? s.pos : s.max_length;
    if (pos - 1 < first) first = pos - 1;
    if (pos - 1 >= first + s.width) first = pos - s.width;
    return static_cast<uint8_t>(first);
}

// Scrolls when the cursor left the cells; the field is then written again.
void keep_cursor_in_view(EditState& s)
{
    const uint8_t first = scroll_for(s);
    if (first == s.first) return;
    s.first = first;
    write_field(s);
}

void insert_char(String255& text, int pos, uint8_t ch)
{
    text.push(ch);
    for (int i = text.length() - 1; i > pos - 1; --i) text[i] = text[i - 1];
    text[pos - 1] = ch;
}

void delete_char(String255& text, int pos)
{
    for (int i = pos; i < text.length(); ++i) text[i - 1] = text[i];
    text.truncate(text.length() - 1);
}

// The first typed key replaces the default text: the field starts blank.
void clear_field(EditState& s)
{
    s.text.clear();
    s.pos = 1;
    s.first = 0;
    write_blanks(s.start, s.row, s.width);
}

// A typed character at the cursor. On the last cell the cursor stays there.
void enter_char(EditState& s, uint8_t ch)
{
    if (s.pos > s.max_length) return;
    if (insert_mode) {
        if (s.text.length() >= s.max_length) return;
        insert_char(s.text, s.pos, ch);
        write_text(s);
    } else {
        if (s.pos > s.text.length()) s.text.push(ch);
        else s.text[s.pos - 1] = ch;
        const uint8_t cell[1] = {ch};
        write_at(column_of(s, s.pos), s.row, Text(cell, 1));
    }
    if (s.pos < s.max_length) ++s.pos;
}

// Key actions; each returns true when the key ends the edit.
bool backspace(EditState& s)
{
    if (s.pos > 1) {
        --s.pos;
        delete_char(s.text, s.pos);
        write_text_after_delete(s);
    }
    return false;
}

bool cancel(EditState& s)
{
    s.text.assign(s.default_text.chars, s.default_text.length());
    s.first = 0;
    write_field(s);
    return true;
}

bool finish(EditState&) { return true; }

// At the append position there is nothing to delete and nothing is written:
// the blank that a deletion frees would there fall outside a full field.
bool delete_at_cursor(EditState& s)
{
    if (s.pos <= s.text.length()) {
        delete_char(s.text, s.pos);
        write_text_after_delete(s);
    }
    return false;
}

bool toggle_insert(EditState&)
{
    insert_mode = !insert_mode;
    return false;
}

bool move_left(EditState& s)
{
    if (s.pos != 1) --s.pos;
    return false;
}

bool move_right(EditState& s)
{
    if (s.pos < s.max_length && s.pos <= s.text.length()) ++s.pos;
    return false;
}

bool move_home(EditState& s)
{
    s.pos = 1;
    return false;
}

// To the append position, or onto the last character of a full field.
bool move_end(EditState& s)
{
    const int length = s.text.length();
    s.pos = static_cast<uint8_t>(length < s.max_length ? length + 1 : length);
    return false;
}

// The field being edited and the prompt around it, for drawing them again
// on the new bottom row after the display changed its size.
struct LivePrompt {
    EditState* field;
    Text label;
    uint8_t col, row;
    bool on_bottom_row;   // moves to the new bottom row
    uint8_t caller_attr;
    Redraw under;         // draws the screen under the prompt
} live_prompt;

// The label in bright white on the caller's background, then the field's
// cells blank in the field colour, which stays the console's.
void draw_prompt(uint8_t col, uint8_t row, uint8_t width, Text label, uint8_t caller_attr)
{
    platform::con_set_text_attr(static_cast<uint8_t>((caller_attr & 0x70) | 0x0F));
    write_at(col, row, label);
    platform::con_set_text_attr(screen.mono_mode ? 0x70 : 0x1F);
    write_blanks(static_cast<uint8_t>(col + label.length()), row, width);
}

void redraw_prompt()
{
    if (live_prompt.under != nullptr) live_prompt.under();
    EditState& s = *live_prompt.field;
    if (live_prompt.on_bottom_row) s.row = live_prompt.row = static_cast<uint8_t>(platform::con_window_bottom() + 1);
    draw_prompt(live_prompt.col, s.row, s.width, live_prompt.label, live_prompt.caller_attr);
    write_field(s);
    set_normal_cursor();
    place_cursor(s);
}

struct KeyAction {
    uint8_t code;
    bool (*action)(EditState&);
};

constexpr KeyAction character_keys[] = {
    {key_backspace, backspace},
    {key_esc, cancel},
    {key_enter, finish},
};

// By scan code.
constexpr KeyAction extended_keys[] = {
    {scan_del, delete_at_cursor},
    {scan_ins, toggle_insert},
    {scan_left, move_left},
    {scan_right, move_right},
    {scan_home, move_home},
    {scan_end, move_end},
    {scan_up, finish},
    {scan_down, finish},
};

template <int N>
bool run_key(const KeyAction (&table)[N], uint8_t code, EditState& s)
{
    for (const KeyAction& k : table)
        if (k.code == code) return k.action(s);
    return false;
}

// Up and Down in a field with a history: the text becomes the next entry
// older or newer, where there is one, and the edit goes on at its end.
bool history_key(EditState& s, const FieldShape& shape, uint8_t key)
{
    if (!platform::keeps_search_history || !shape.has_history || !screen.extended_key) return false;
    if (key != scan_up && key != scan_down) return false;
    if (platform::search_history_step(key == scan_up, s.text)) {
        s.text.truncate(s.max_length);
        move_end(s);
        s.first = 0;
        s.first = scroll_for(s);
        write_field(s);
    }
    return true;
}

} // namespace

String255 upper_string(Text text)
{
    String255 out;
    out.clear();
    for (int i = 0; i < text.length(); ++i) out.push(upper_ascii(text[i]));
    return out;
}

String255 edit_line(uint8_t col, uint8_t row, const FieldShape& shape, Text default_text, uint8_t& end_key)
{
    EditState s;
    s.width = shape.width < 1 ? 1 : shape.width;
    s.max_length = shape.max_length < s.width ? s.width : shape.max_length;
    s.takes_tilde = shape.takes_tilde;
    s.default_text = default_text.first(s.max_length);
    s.text.assign(s.default_text.chars, s.default_text.length());
    goto_xy(col, row);
    s.start = where_x();
    s.row = where_y();
    s.pos = static_cast<uint8_t>(s.text.length() + 1);
    s.first = 0;
    s.first = scroll_for(s);   // the end of a long default in view
    write_text(s);
    set_normal_cursor();
    place_cursor(s);
    if (platform::keeps_search_history && shape.has_history) platform::search_history_open();
    if constexpr (display_resizes) live_prompt.field = &s;

    bool first_key = true;
    for (;;) {
        const uint8_t key = read_field_key();
        const bool typed = !screen.extended_key && is_field_char(key, s.takes_tilde);
        if (first_key && typed) clear_field(s);
        first_key = false;
        if (typed) {
            enter_char(s, key);
        } else if (!history_key(s, shape, key) &&
                   (screen.extended_key ? run_key(extended_keys, key, s) : run_key(character_keys, key, s))) {
            end_key = key;
            return s.text;
        }
        keep_cursor_in_view(s);
        place_cursor(s);
    }
}

void prompt_line(uint8_t col, uint8_t row, const FieldShape& shape, Text label, String255& value, uint8_t& end_key)
{
    const uint8_t caller_attr = platform::con_text_attr();
    const uint8_t field_col = static_cast<uint8_t>(col + label.length());
    draw_prompt(col, row, shape.width, label, caller_attr);

    Redraw under = nullptr;
    if constexpr (display_resizes) {
        const bool on_bottom_row = row == platform::con_window_bottom() + 1;
        live_prompt = {nullptr, label, col, row, on_bottom_row, caller_attr, resize_redraw()};
        under = swap_resize_redraw(redraw_prompt);
    }
    value = edit_line(field_col, row, shape, value, end_key);
    if constexpr (display_resizes) {
        swap_resize_redraw(under);
        row = live_prompt.row;
    }

    platform::con_set_text_attr(caller_attr);
    write_at(col, row, label);
    const Text shown = Text(value).first(shape.width);
    write_at(field_col, row, shown);
    write_blanks(static_cast<uint8_t>(field_col + shown.length()), row, shape.width - shown.length());
}
