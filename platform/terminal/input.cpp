// The keyboard, the waits and the delays of the terminal front end. Bytes are
// read from standard input only when they are there; a wait blocks in the
// kernel until input or a signal comes, so an idle program uses no processor.
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>
#include "platform/exit.h"
#include "platform/frontend.h"
#include "platform/terminal_input.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/signals.h"

namespace platform::terminal {

// How long a lone Esc waits for the rest of an escape sequence.
constexpr int esc_timeout_ms = 50;
// How often polling for keys shows the screen, for a program that works
// (and draws) between polls without waiting.
constexpr int poll_present_ms = 40;

namespace {

KeyDecoder decoder;
int64_t last_byte_ms = 0;
int64_t last_present_ms = 0;
// When standard input was last looked at; 0 after a wait, which may have
// ended for input.
int64_t last_look_us = 0;
// A program asks for keys again and again while it works: standard input is
// looked at once in this time.
constexpr int64_t look_again_us = 1000;
// The last wait ended for input: it can be read without looking first.
bool input_seen = false;

int64_t now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int64_t now_ms() { return now_us() / 1000; }

bool input_ready()
{
    if (input_seen) {
        input_seen = false;
        return true;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

// What standard input holds now, into the decoder, as far as its keys fit;
// the rest waits in the terminal. A read that does not fill what it asked
// for took all there was. The end of input (the terminal has gone) ends the
// program as a hangup does.
void read_pending_input()
{
    uint8_t bytes[256];
    for (bool more = true; more && decoder_room(decoder) > 0 && input_ready();) {
        const size_t room = static_cast<size_t>(decoder_room(decoder));
        const size_t asked = room < sizeof bytes ? room : sizeof bytes;
        const ssize_t n = read(STDIN_FILENO, bytes, asked);
        more = n == static_cast<ssize_t>(asked);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) exit_program(hangup_exit_code);
        for (ssize_t i = 0; i < n; ++i) decoder_feed(decoder, bytes[i]);
        if (decoder_holding(decoder)) last_byte_ms = now_ms();
    }
}

// Milliseconds until a held Esc counts as the Esc key; -1 when none is held.
int esc_wait_left()
{
    if (!decoder_holding(decoder)) return -1;
    const int64_t left = esc_timeout_ms - (now_ms() - last_byte_ms);
    return left > 0 ? static_cast<int>(left) : 0;
}

void present_now()
{
    frontend::present();
    last_present_ms = now_ms();
}

} // namespace
} // namespace platform::terminal

namespace platform::frontend {

using namespace platform::terminal;

bool key_waiting()
{
    // What a signal makes the program do may take the input away first.
    if (anything_noted()) input_seen = false;
    act_on_signals();
    const int64_t now = now_us();
    if (!decoder_has_key(decoder) && now - last_look_us >= look_again_us) {
        last_look_us = now;
        read_pending_input();
    }
    if (esc_wait_left() == 0) decoder_timeout(decoder);
    if (now / 1000 - last_present_ms >= poll_present_ms) present_now();
    return decoder_has_key(decoder);
}

// The first key after a child program (its "press any key") takes the
// terminal back from the shell view.
uint16_t take_key()
{
    const uint16_t key = decoder_take_key(decoder);
    if (screen_in_shell_view()) screen_return();
    return key;
}

// The wait ends a showing's period too: a program that polls for keys
// while it answers the key that woke it shows the screen when it is done.
void idle()
{
    frontend::present();
    if (!decoder_has_key(decoder)) {
        input_seen = wait_for_event(true, esc_wait_left());
        last_look_us = 0;
    }
    last_present_ms = now_ms();
}

void delay(uint16_t ms)
{
    present_now();
    input_seen = false;
    const int64_t end = now_ms() + ms;
    for (int64_t left = ms; left > 0; left = end - now_ms()) {
        wait_for_event(false, static_cast<int>(left));
        act_on_signals();
    }
}

} // namespace platform::frontend

namespace platform {

uint8_t take_pasted(uint8_t* out, uint8_t capacity, bool& untypable)
{
    return terminal::decoder_take_paste(terminal::decoder, out, capacity, untypable);
}

void accept_pastes(bool yes) { terminal::decoder.pastes_accepted = yes; }

ScreenCell last_click()
{
    const auto cell = [](uint16_t n) { return static_cast<uint8_t>(n > 255 ? 255 : n); };
    return {cell(terminal::decoder.click_col), cell(terminal::decoder.click_row)};
}

} // namespace platform
