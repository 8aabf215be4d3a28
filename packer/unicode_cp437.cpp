#include "packer/unicode_cp437.h"
#include "common/text/utf8_cp437.h"

bool cp437_of(char32_t ch, uint8_t& byte) { return cp437_byte_of(ch, byte); }
