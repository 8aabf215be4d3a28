// The keyboard, the waits and the delays of the terminal front end. Bytes are
// read from standard input only when they are there; a wait blocks in the
// kernel until input or a signal comes, so an idle program uses no processor.
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>
#include "platform/exit.h"
#include "platform/frontend.h"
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

int64_t now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool input_ready()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

// What standard input holds now, into the decoder, as far as its keys fit;
// the rest waits in the terminal. The end of input (the terminal has gone)
// ends the program as a hangup does.
void read_pending_input()
{
    while (decoder_room(decoder) > 0 && input_ready()) {
        uint8_t bytes[256];
        const size_t room = static_cast<size_t>(decoder_room(decoder));
        const ssize_t n = read(STDIN_FILENO, bytes, room < sizeof bytes ? room : sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) exit_program(hangup_exit_code);
        for (ssize_t i = 0; i < n; ++i) decoder_feed(decoder, bytes[i]);
        last_byte_ms = now_ms();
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
    act_on_signals();
    read_pending_input();
    if (esc_wait_left() == 0) decoder_timeout(decoder);
    if (now_ms() - last_present_ms >= poll_present_ms) present_now();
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

void idle()
{
    present_now();
    if (decoder_has_key(decoder)) return;
    wait_for_event(true, esc_wait_left());
}

void delay(uint16_t ms)
{
    present_now();
    const int64_t end = now_ms() + ms;
    for (int64_t left = ms; left > 0; left = end - now_ms()) {
        wait_for_event(false, static_cast<int>(left));
        act_on_signals();
    }
}

} // namespace platform::frontend
