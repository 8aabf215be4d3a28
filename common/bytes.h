// Byte rules for engine code, which has no C library.
#pragma once
#include <cstdint>

constexpr uint8_t upper_ascii(uint8_t ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch;
}
