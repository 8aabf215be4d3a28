/*
 * Fields read plain read_key; codes from 127 up are refused.
 */
#include "console/field_keys.h"
#include "console/keyboard.h"

uint8_t read_field_key() { return read_key(); }

bool is_field_char(uint8_t ch, bool takes_tilde) { return (ch >= 32 && ch <= 125) || (ch == '~' && takes_tilde); }
