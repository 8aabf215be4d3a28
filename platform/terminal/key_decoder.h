// Terminal input bytes to BIOS keys (scan code << 8 | character). Escape
// sequences of the common terminal families are normalised through one
// table; a lone Esc is told from the start of a sequence by a short timeout
// that the caller runs (decoder_timeout when no byte came for a while).
// Complete keys wait in a fixed ring; the caller feeds no more bytes than
// decoder_room allows, so no key is lost and nothing is allocated.
// A typed character that code page 437 lacks is the key keys::untypable.
// Pasted text (between the brackets of bracketed paste) makes no keys: it is
// kept until the next paste, and its end is the key keys::pasted, when
// pastes are accepted; else it is dropped whole. Mouse reports (SGR) make the
// keys of the wheel and of a click of the first button.
#pragma once
#include <cstdint>

namespace platform::terminal {

constexpr int decoder_key_capacity = 512;

struct KeyDecoder {
    uint8_t held[32];            // bytes of a key not yet complete
    uint8_t held_count = 0;
    uint16_t keys[decoder_key_capacity];   // complete keys, a ring from first_key
    uint16_t first_key = 0;
    uint16_t key_count = 0;
    bool pasting = false;        // between the paste's brackets
    uint8_t paste[255];          // pasted text not yet taken, code page 437
    uint8_t paste_length = 0;
    bool paste_untypable = false;   // it left out a character 437 lacks
    bool pastes_accepted = false;   // a field reads keys
    uint16_t click_col = 0, click_row = 0;   // the last click, 1-based
};

void decoder_feed(KeyDecoder& d, uint8_t byte);
// No more bytes came: a held Esc is the Esc key (or Alt with the next byte),
// a cut-off sequence is dropped.
void decoder_timeout(KeyDecoder& d);
bool decoder_holding(const KeyDecoder& d);
bool decoder_has_key(const KeyDecoder& d);
uint16_t decoder_take_key(KeyDecoder& d);   // the oldest key; only when there is one
// How many bytes can be fed now with every key they make kept (each byte,
// held ones included, makes at most one key).
int decoder_room(const KeyDecoder& d);
// The pasted text kept so far (at most capacity bytes), then none.
uint8_t decoder_take_paste(KeyDecoder& d, uint8_t* out, uint8_t capacity, bool& untypable);

} // namespace platform::terminal
