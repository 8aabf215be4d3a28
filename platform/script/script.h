// The scripted front end: tests queue keys, choose the display, run a whole
// program and read back every cell. Delays and the Esc timeout run on a clock
// of its own, so tests never sleep.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "platform/pc/model.h"

namespace script {

using platform::DisplayProfile;

// Display profiles as a test chooses them.
DisplayProfile mono_mda();                       // monochrome adapter, mode 7
DisplayProfile cga();
DisplayProfile ega(bool colour_display = true);  // 43 rows with the 8x8 font
DisplayProfile vga(bool colour_display = true, uint8_t start_rows = 25);
DisplayProfile mcga(bool colour_display = true); // PS/2 Model 30: no mode 7, no 8x8 rows
// A terminal window of this size, as the terminal front end fits it.
DisplayProfile window(int columns, int rows, bool colour_display = true);

// Thrown when the program waits for a key and none is left.
struct KeysRanOut {};
// Thrown by the program's exit.
struct ProgramExit {
    uint8_t code;
};

// Starts a fresh machine: the model, the exit chain, the key queue, the clock.
void reset(const DisplayProfile& profile);

void push_key(uint16_t bios_key);          // scan << 8 | char
void push_char(uint8_t ch);                // with its scan code
void push_text(const std::string& text);   // every character as a key
// A paste, as the terminal front end gives it: the key that announces it,
// its text (code page 437) and whether characters were left out.
void push_paste(const std::string& cp437_text, bool untypable = false);
// A click on a cell (1-based).
void push_click(uint8_t col, uint8_t row);
// A key that arrives only after the program has polled for keys this many
// more times: for Esc during a long scan.
void push_key_after_polls(uint16_t bios_key, uint32_t polls);
size_t keys_left();

// Runs a program to its end. Returns its exit code, or -1 when the program
// asked for a key after the last one.
int run(const std::function<void()>& program);

uint8_t char_at(int col, int row);         // 1-based, as the console kit counts
uint8_t attr_at(int col, int row);
std::string row_text(int row);             // the 80 characters of a row
std::string screen_text();                 // every row, each ended by '\n'
// Called at every delay once the clock has moved on, and at every key-waiting
// poll, so that a test can read the screen of a timed message or of a long
// operation while it runs; reset() removes them.
void on_delay(const std::function<void(uint16_t ms)>& hook);
void on_poll(const std::function<void()>& hook);
// Called when the program waits for a key and none is queued: the keys it
// pushes are typed then, after everything before them has been handled.
void on_idle(const std::function<void()>& hook);
uint32_t clock_ms();
uint32_t polls();                          // key-waiting polls so far
uint32_t terminal_releases();              // times a child was handed the terminal
// The display now offers this many rows, as a resized terminal does; the
// program learns it at its next display_changed().
void resize_display(uint8_t rows);
// The display is now a terminal window of this size.
void resize_window(int columns, int rows);

} // namespace script
