// The CRC-32 of a book image (the polynomial of zip and PNG), a byte at a
// time: crc32_end(step(... step(crc32_start, b0) ..., bn)).
#pragma once
#include <cstdint>

struct CrcTable {
    uint32_t of[256];
};

constexpr CrcTable make_crc_table()
{
    CrcTable t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t crc = n;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        t.of[n] = crc;
    }
    return t;
}

inline constexpr CrcTable crc_table = make_crc_table();
constexpr uint32_t crc32_start = 0xFFFFFFFFu;

inline uint32_t crc32_step(uint32_t crc, uint8_t byte) { return crc_table.of[(crc ^ byte) & 0xFF] ^ (crc >> 8); }
constexpr uint32_t crc32_end(uint32_t crc) { return ~crc; }
