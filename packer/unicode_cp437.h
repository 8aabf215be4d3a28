// From Unicode to code page 437 and back, for the packer's source text and
// its dumps.
#pragma once
#include <cstdint>
#include <string>
#include "common/text/hosted/utf8_string.h"

// The code page 437 byte that shows the character; false when none does.
// A blank is 32 and a no-break space 255.
bool cp437_of(char32_t ch, uint8_t& byte);
