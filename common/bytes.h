// Byte copies and fills for engine code, which has no C library.
#pragma once
#include <cstdint>

inline void copy_bytes(void* dst, const void* src, uint32_t count)
{
    auto* d = static_cast<uint8_t*>(dst);
    const auto* s = static_cast<const uint8_t*>(src);
    for (uint32_t i = 0; i < count; ++i) d[i] = s[i];
}

inline void fill_bytes(void* dst, uint8_t value, uint32_t count)
{
    auto* d = static_cast<uint8_t*>(dst);
    for (uint32_t i = 0; i < count; ++i) d[i] = value;
}

inline uint8_t upper_ascii(uint8_t ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch;
}
