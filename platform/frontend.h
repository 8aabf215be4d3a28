// What a front end gives the PC model: the keyboard, the clock, the bell and
// the view of video memory. Chosen at link time: the terminal front end for
// the programs, the scripted one for tests.
#pragma once
#include <cstdint>

namespace platform {

struct DisplayProfile;

namespace frontend {

const DisplayProfile& display_profile();   // read once when the model starts
bool key_waiting();                        // never blocks
uint16_t take_key();                       // scan << 8 | char; only after key_waiting
void idle();                               // shows the screen, then waits for input
void delay(uint16_t ms);
void bell();
void present();                            // shows changed cells now
// The display profile's rows changed (a resized terminal) since the last
// call: display_profile() gives the new ones.
bool take_display_change();
// Around a child program: leave the terminal as it was before the program
// took it, then take it back and show every cell again.
void release_terminal();
void reclaim_terminal();
// While a child runs: a signal that asked the program to end, to be passed
// on to the child before the program ends; 0 when none came.
int ending_signal();
[[noreturn]] void finish(uint8_t code);    // after the exit steps

} // namespace frontend
} // namespace platform
