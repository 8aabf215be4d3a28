// One key from the keyboard.
#pragma once
#include <cstdint>

// A key; when the display changes its size while it is awaited, the
// redraw that swap_resize_redraw set runs first (none: the change waits).
uint8_t read_key();
// read_key for a screen that can be drawn again at any moment: when the
// display changes its size while the key is awaited, redraw runs (it sets
// the screen up again and draws everything) and the wait goes on.
uint8_t read_key_redrawing(void (*redraw)());

// What a question on the bottom row draws again after a resize: the screen
// under it and itself on the new bottom row. Only a terminal window changes
// its size; on DOS there is none to set.
using Redraw = void (*)();
#ifdef BOOKVIEW_DOS
constexpr bool display_resizes = false;
constexpr Redraw resize_redraw() { return nullptr; }
inline Redraw swap_resize_redraw(Redraw) { return nullptr; }
#else
constexpr bool display_resizes = true;
inline Redraw question_redraw = nullptr;
inline Redraw resize_redraw() { return question_redraw; }
// Sets the redraw; returns the one it replaces, for the question to put back.
inline Redraw swap_resize_redraw(Redraw redraw)
{
    const Redraw was = question_redraw;
    question_redraw = redraw;
    return was;
}
#endif
