// What a terminal gives beyond the PC keyboard, for the keys of
// platform/keys.h that announce it: the text of a paste and the cell of a
// click. The DOS target has neither.
#pragma once
#include <cstdint>

namespace platform {

// The text pasted since the last call, as code page 437 bytes, at most
// capacity of them: control characters are left out, and so are the
// characters code page 437 lacks, which set untypable.
uint8_t take_pasted(uint8_t* out, uint8_t capacity, bool& untypable);

// Whether a paste is for a field now: one that ends while none reads keys
// is dropped whole and makes no key, so it answers no "press any key".
void accept_pastes(bool yes);

struct ScreenCell {
    uint8_t col, row;   // 1-based, as the console kit counts
};
// Where the last click fell.
ScreenCell last_click();

} // namespace platform
