// Terminal input bytes to BIOS keys (scan code << 8 | character). Escape
// sequences of the common terminal families are normalised through one
// table; a lone Esc is told from the start of a sequence by a short timeout
// that the caller runs (decoder_timeout when no byte came for a while).
#pragma once
#include <cstdint>
#include <deque>

namespace platform::terminal {

struct KeyDecoder {
    uint8_t held[32];            // bytes of a key not yet complete
    uint8_t held_count = 0;
    std::deque<uint16_t> keys;   // complete keys, oldest first
};

void decoder_feed(KeyDecoder& d, uint8_t byte);
// No more bytes came: a held Esc is the Esc key (or Alt with the next byte),
// a cut-off sequence is dropped.
void decoder_timeout(KeyDecoder& d);
bool decoder_holding(const KeyDecoder& d);

} // namespace platform::terminal
