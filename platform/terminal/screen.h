// The terminal screen: the front end's view of the modelled PC's video memory.
#pragma once

namespace platform::terminal {

// After curses is up: with colours, the colour pairs and the rendering the
// terminal allows; without, attributes only.
void screen_start(bool colours);
bool screen_owned();
// Hands the terminal back in the mode the program found it (the shell's).
void screen_leave();
// Takes it again: program mode, size re-read, every cell drawn.
void screen_return();
// The terminal changed size: re-read it and draw every cell.
void screen_resize();

} // namespace platform::terminal
