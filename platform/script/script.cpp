#include "platform/script/script.h"
#include <deque>
#include "platform/exit.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/terminal_input.h"

namespace script {

namespace {

struct TimedKey {
    uint16_t key;
    uint32_t due_poll;
};

struct ScriptState {
    DisplayProfile profile = vga();
    std::deque<uint16_t> keys;
    std::deque<TimedKey> later;
    uint32_t clock = 0;
    uint32_t poll_count = 0;
    uint32_t terminal_releases = 0;
    std::function<void(uint16_t)> delay_hook;
    std::function<void()> poll_hook;
    std::function<void()> idle_hook;
    bool display_change = false;
    std::string pasted;              // the text of the pastes queued
    bool pasted_untypable = false;
    std::deque<platform::ScreenCell> clicks;   // of the clicks queued, in order
    platform::ScreenCell last_click{0, 0};
} state;

// A key that has come due joins the queue.
void release_due_keys()
{
    while (!state.later.empty() && state.later.front().due_poll <= state.poll_count) {
        state.keys.push_back(state.later.front().key);
        state.later.pop_front();
    }
}

} // namespace

DisplayProfile mono_mda() { return {platform::Adapter::mda, false, 7, 25, 25}; }
DisplayProfile cga() { return {platform::Adapter::cga, true, 3, 25, 25}; }
DisplayProfile ega(bool colour_display)
{
    return {platform::Adapter::ega, colour_display, uint8_t(colour_display ? 3 : 7), 25, 43};
}
DisplayProfile vga(bool colour_display, uint8_t start_rows)
{
    // A 24-row display is an 80x24 terminal: no more rows in any mode.
    if (start_rows < 25) return {platform::Adapter::vga, colour_display, 3, start_rows, start_rows, start_rows};
    return {platform::Adapter::vga, colour_display, 3, start_rows, 50};
}
DisplayProfile window(int columns, int rows, bool colour_display)
{
    DisplayProfile p{platform::Adapter::vga, colour_display, 3, 0, 0};
    platform::fit_to_window(p, columns, rows);
    return p;
}
DisplayProfile mcga(bool colour_display) { return {platform::Adapter::mcga, colour_display, 3, 25, 25}; }

void reset(const DisplayProfile& profile)
{
    state = ScriptState{};
    state.profile = profile;
    platform::exit_steps_reset();
    platform::pc_reset();
}

void push_key(uint16_t bios_key) { state.keys.push_back(bios_key); }

void push_char(uint8_t ch)
{
    push_key(static_cast<uint16_t>(platform::scan_code_for(ch) << 8 | ch));
}

void push_text(const std::string& text)
{
    for (unsigned char c : text) push_char(c);
}

void push_paste(const std::string& cp437_text, bool untypable)
{
    state.pasted = cp437_text;
    state.pasted_untypable = untypable;
    push_key(platform::keys::pasted);
}

void push_click(uint8_t col, uint8_t row)
{
    state.clicks.push_back({col, row});
    push_key(platform::keys::click);
}

void push_key_after_polls(uint16_t bios_key, uint32_t polls)
{
    state.later.push_back({bios_key, state.poll_count + polls});
}

size_t keys_left() { return state.keys.size() + state.later.size(); }

int run(const std::function<void()>& program)
{
    try {
        program();
    } catch (const ProgramExit& e) {
        return e.code;
    } catch (const KeysRanOut&) {
        return -1;
    }
    return 0;
}

uint8_t char_at(int col, int row)
{
    return platform::pc().video[((row - 1) * platform::pc().columns + (col - 1)) * 2];
}

uint8_t attr_at(int col, int row)
{
    return platform::pc().video[((row - 1) * platform::pc().columns + (col - 1)) * 2 + 1];
}

std::string row_text(int row)
{
    std::string s;
    for (int c = 1; c <= platform::pc().columns; ++c) s.push_back(static_cast<char>(char_at(c, row)));
    return s;
}

std::string screen_text()
{
    std::string s;
    for (int r = 1; r <= platform::pc().rows; ++r) s += row_text(r) + "\n";
    return s;
}

void on_delay(const std::function<void(uint16_t ms)>& hook) { state.delay_hook = hook; }
void on_poll(const std::function<void()>& hook) { state.poll_hook = hook; }
void on_idle(const std::function<void()>& hook) { state.idle_hook = hook; }
uint32_t clock_ms() { return state.clock; }
uint32_t polls() { return state.poll_count; }
uint32_t terminal_releases() { return state.terminal_releases; }

void resize_display(uint8_t rows)
{
    const DisplayProfile resized = vga(state.profile.colour_display, rows);
    state.profile.start_rows = resized.start_rows;
    state.profile.font_rows = resized.font_rows;
    state.profile.text_rows = resized.text_rows;
    state.display_change = true;
}

void resize_window(int columns, int rows)
{
    platform::fit_to_window(state.profile, columns, rows);
    state.display_change = true;
}

} // namespace script

namespace platform::frontend {

const DisplayProfile& display_profile() { return script::state.profile; }

bool take_display_change()
{
    const bool changed = script::state.display_change;
    script::state.display_change = false;
    return changed;
}

bool key_waiting()
{
    ++script::state.poll_count;
    if (script::state.poll_hook) script::state.poll_hook();
    script::release_due_keys();
    return !script::state.keys.empty();
}

uint16_t take_key()
{
    const uint16_t key = script::state.keys.front();
    script::state.keys.pop_front();
    if (key == keys::click && !script::state.clicks.empty()) {
        script::state.last_click = script::state.clicks.front();
        script::state.clicks.pop_front();
    }
    return key;
}

// Waiting with no key: a key due later arrives now; with none left the run ends.
void idle()
{
    if (!script::state.later.empty()) {
        script::state.poll_count = script::state.later.front().due_poll;
        script::release_due_keys();
        return;
    }
    if (script::state.idle_hook) script::state.idle_hook();
    if (script::keys_left() > 0) return;
    throw script::KeysRanOut{};
}

void delay(uint16_t ms)
{
    script::state.clock += ms;
    if (script::state.delay_hook) script::state.delay_hook(ms);
}
void bell() {}
void present() {}

void release_terminal() { ++script::state.terminal_releases; }
void reclaim_terminal() {}
int ending_signal() { return 0; }

void finish(uint8_t code) { throw script::ProgramExit{code}; }

} // namespace platform::frontend

namespace platform {

uint8_t take_pasted(uint8_t* out, uint8_t capacity, bool& untypable)
{
    std::string& text = script::state.pasted;
    const uint8_t n = static_cast<uint8_t>(text.size() < capacity ? text.size() : capacity);
    text.copy(reinterpret_cast<char*>(out), n);
    text.clear();
    untypable = script::state.pasted_untypable;
    script::state.pasted_untypable = false;
    return n;
}

// The scripted keys are what the terminal front end delivers: a paste's key
// is queued only where a field would take it.
void accept_pastes(bool) {}

ScreenCell last_click() { return script::state.last_click; }

} // namespace platform
