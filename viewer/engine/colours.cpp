// The colour scheme table and its operations.
#include "viewer/engine/colours.h"
#include "console/cursor.h"
#include "console/display_detection.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "book/book_image.h"
#include "viewer/engine/view_state.h"

namespace {

// status, normal, highlight 1, highlight 2, highlight 3. Row 1 is the book's
// own colours and is taken from the header instead.
struct Scheme {
    uint8_t status, normal, hilite1, hilite2, hilite3;
};

constexpr Scheme schemes[scheme_count] = {
    {0x70, 0x07, 0x0E, 0x0A, 0x0F},
    {0x00, 0x00, 0x00, 0x00, 0x00},
    {0x40, 0x07, 0x0C, 0x0E, 0x0A},
    {0x80, 0x07, 0x0E, 0x0F, 0x03},
    {0x1E, 0x07, 0x0F, 0x0E, 0x03},
    {0x4F, 0x0F, 0x0E, 0x0B, 0x0A},
    {0x80, 0x02, 0x03, 0x0E, 0x0F},
    {0x1F, 0x0E, 0x0F, 0x0A, 0x0B},
    {0x90, 0x03, 0x0F, 0x0E, 0x04},
    {0x30, 0x03, 0x0F, 0x02, 0x04},
    {0x90, 0x1F, 0x1E, 0x1A, 0x1C},
    {0x70, 0x1F, 0x1E, 0x1A, 0x13},
    {0x30, 0x1F, 0x1E, 0x1A, 0x1B},
    {0x70, 0x1E, 0x1F, 0x1B, 0x17},
    {0x90, 0x1A, 0x1F, 0x1E, 0x1B},
    {0x70, 0x9F, 0x9E, 0x9A, 0x9B},
    {0x40, 0x5E, 0x5F, 0x5A, 0x5B},
    {0x70, 0x8F, 0x8E, 0x8A, 0x8B},
    {0x70, 0xF0, 0xF1, 0xF4, 0xF2},
};

// Scheme 0 on a monochrome display: every highlight bright.
constexpr uint8_t mono_highlight = 0x0E;

Scheme book_scheme()
{
    const BookHeader& h = book();
    return {h.status_attr, h.text_attr, h.highlight1_attr, h.highlight2_attr, h.highlight3_attr};
}

// The command line's scheme: its first six characters as a decimal number
// of at least one digit and nothing else; -1 when they are not one.
int command_line_scheme()
{
    const char* arg = platform::param_str(1);
    int value = 0;
    int digits = 0;
    for (; digits < 6 && arg[digits] != 0; ++digits) {
        if (arg[digits] < '0' || arg[digits] > '9') return -1;
        value = value * 10 + (arg[digits] - '0');
    }
    return digits == 0 ? -1 : value;
}

[[noreturn]] void bad_scheme_exit()
{
    // The screen set-up has already switched blinking off and hidden the
    // cursor: give both back, as every other way out does.
    blinking_background(view.adapter_class);
    cursor_on();
    PString<40> message{};
    message.assign("\nValid colours 0..");
    append_number(message, scheme_count - 1);
    message.push('\n');
    platform::write_stdout(message.chars, message.len);
    platform::exit_program(0);
}

} // namespace

void apply_scheme(uint8_t n)
{
    Scheme s = n == 1 ? book_scheme() : schemes[n];
    if (n == 0 && !is_colour_display()) s.hilite2 = s.hilite3 = mono_highlight;
    view.status_line_attr = s.status;
    view.normal_attr = s.normal;
    view.hilite1_attr = s.hilite1;
    view.hilite2_attr = s.hilite2;
    view.hilite3_attr = s.hilite3;
}

void set_prompt_attr()
{
    const uint8_t scheme = book().colour_scheme;
    view.prompt_attr = (scheme == 4 || scheme == 7) ? 0x0F : 0x1F;
}

void choose_colours()
{
    apply_scheme(is_colour_display() ? book().colour_scheme : 0);
    if (platform::param_count() != 1) return;
    const int n = command_line_scheme();
    if (n < 0 || n >= scheme_count) bad_scheme_exit();
    apply_scheme(static_cast<uint8_t>(n));
}

void next_scheme()
{
    BookHeader& h = book();
    h.colour_scheme = h.colour_scheme >= scheme_count - 1 ? 0 : static_cast<uint8_t>(h.colour_scheme + 1);
    apply_scheme(h.colour_scheme);
    set_prompt_attr();
}

void set_adapter_class()
{
    if (!is_colour_display()) {
        view.adapter_class = 1;
    } else if (is_ega_or_vga()) {
        view.adapter_class = 3;
    } else {
        view.adapter_class = 2;
        view.reblink_after_scroll = true;
    }
    bright_background(view.adapter_class);
}

void set_up_screen()
{
    if (screen_mode() > 7) platform::con_text_mode(3);
    view.screen_rows = static_cast<uint8_t>(platform::con_window_bottom() + 1);
    set_adapter_class();
    cursor_off();
}
