#include "console/field_keys.h"
#include "common/pstring.h"
#include "console/cursor.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen_state.h"
#include "console/screen_writes.h"
#include "platform/pc.h"
#include "platform/terminal_input.h"

namespace {

constexpr uint8_t bell = 7;
constexpr uint8_t word_length = 19;

struct FieldInput {
    uint8_t pasted[255];   // a paste's text still to enter
    uint8_t paste_count = 0, paste_next = 0;
    // The refusal word's row while it is shown (0: it is not), and the
    // cells it covers.
    uint8_t word_row = 0;
    uint8_t covered[2 * word_length];
} input;

const Text untypable_word("Untypable character");

// The word stands at the end of its row, however wide the screen is.
platform::ScreenColumn word_col() { return static_cast<platform::ScreenColumn>(screen_width() - word_length + 1); }

void take_word_away()
{
    if (input.word_row == 0) return;
    restore_region(word_col(), input.word_row, screen_width(), input.word_row, input.covered);
    input.word_row = 0;
}

// A beep, and the word at the end of the field's row in the colour of the
// cells it covers.
void refuse()
{
    platform::con_write(&bell, 1);
    if (input.word_row != 0) return;
    uint8_t col, start, end;
    get_cursor(col, input.word_row, start, end);
    save_region(word_col(), input.word_row, screen_width(), input.word_row, input.covered);
    uint8_t attr, ch;
    read_cell(word_col(), input.word_row, attr, ch);
    fast_write(word_col(), input.word_row, attr, untypable_word);
}

void take_paste()
{
    bool untypable = false;
    input.paste_count = platform::take_pasted(input.pasted, sizeof input.pasted, untypable);
    input.paste_next = 0;
    if (untypable) refuse();
}

} // namespace

uint8_t read_field_key()
{
    for (;;) {
        if (input.paste_next < input.paste_count) {
            screen.extended_key = false;
            return input.pasted[input.paste_next++];
        }
        platform::accept_pastes(true);
        const uint8_t key = read_key();
        platform::accept_pastes(false);
        take_word_away();
        if (!screen.extended_key) return key;
        if (key == scan_untypable) refuse();
        else if (key == scan_pasted) take_paste();
        else return key;
    }
}

bool is_field_char(uint8_t ch, bool takes_tilde)
{
    return (ch >= 32 && ch <= 125) || (ch == '~' && takes_tilde) || ch >= 128;
}
