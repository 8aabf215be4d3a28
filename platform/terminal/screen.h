// The terminal screen: the front end's view of the modelled PC's video memory.
#pragma once
#include "platform/terminal/capabilities.h"

namespace platform::terminal {

// Takes the terminal (its full-screen mode) with what it can do; colours
// false shows attributes only.
void screen_start(const Capabilities& caps, bool colours);
bool screen_owned();
// Hands the terminal back in the mode the program found it (the shell's).
void screen_leave();
// Takes it again: program mode, size re-read, every cell drawn.
void screen_return();
// The terminal changed size or came back from a stop: program mode, size
// re-read, every cell drawn.
void screen_resize();
void screen_bell();

} // namespace platform::terminal
