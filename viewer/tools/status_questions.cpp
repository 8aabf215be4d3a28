#include "viewer/engine/status_line.h"
#include "viewer/tools/status_questions.h"
#include "common/bytes.h"
#include "console/cursor.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/screen_state.h"
#include "platform/pc.h"
#include "viewer/engine/key_loop.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/search_state.h"

namespace {

bool is_one_of(uint8_t key, Text answers)
{
    for (int i = 0; i < answers.length(); ++i)
        if (answers[i] == key) return true;
    return false;
}

// The question and its default letter with the cursor on it.
void draw_letter_question(Text question, uint8_t default_letter)
{
    platform::con_set_text_attr(view.prompt_attr);
    goto_xy(1, view.screen_rows);
    write_here(question);
    const uint8_t letter[] = {default_letter, ' '};
    write_here(Text(letter, 2));
    goto_xy(static_cast<uint8_t>(where_x() - 2), view.screen_rows);
    cursor_on();
}

struct LetterQuestion {
    Text question;
    uint8_t default_letter;
} waiting_question;   // the one that waits for its answer

// The page under a status-row question after a resize; the console keeps
// the question's colour.
void redraw_page_under_question()
{
    const uint8_t attr = platform::con_text_attr();
    redraw_resized_page();
    platform::con_set_text_attr(attr);
}

void redraw_letter_question()
{
    redraw_page_under_question();
    draw_letter_question(waiting_question.question, waiting_question.default_letter);
}

} // namespace

String255 status_prompt(Text label, Text default_text, const FieldShape& field)
{
    platform::con_set_text_attr(view.prompt_attr);
    String255 spaced_label{};
    spaced_label.assign(" ");
    spaced_label.append(label.chars, label.length());
    String255 value{};
    value.assign(default_text.chars, default_text.length());
    const Redraw under = swap_resize_redraw(redraw_page_under_question);
    prompt_line(1, view.screen_rows, field, spaced_label, value, answer_key);
    swap_resize_redraw(under);
    cursor_off();
    goto_xy(1, 1);
    use_normal_attr();
    draw_status_line();
    return value;
}

uint8_t ask_letter(Text question, uint8_t default_letter, Text answers)
{
    draw_letter_question(question, default_letter);
    Redraw under = nullptr;
    if constexpr (display_resizes) {
        waiting_question = {question, default_letter};
        under = swap_resize_redraw(redraw_letter_question);
    }
    uint8_t key;
    do {
        key = upper_ascii(read_key());
    } while (screen.extended_key || !is_one_of(key, answers));
    swap_resize_redraw(under);
    cursor_off();
    return key;
}

bool esc_waiting()
{
    if (!platform::con_key_pressed()) return false;
    return read_key() == key_esc && !screen.extended_key;
}
