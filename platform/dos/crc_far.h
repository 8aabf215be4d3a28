// The CRC-32 of far bytes, four at a time: four tables of 256 entries
// (4 KB, outside the data segment) take a byte each, so a step costs about
// three instructions a byte instead of a segment reload and a table walk per
// byte.
#pragma once
#include <cstdint>

namespace platform::dos {

constexpr uint16_t crc_tables_paragraphs = 4 * 256 * 4 / 16;

// Fills the tables at tables:0 (crc_tables_paragraphs long).
void make_crc_tables(uint16_t tables);
// The CRC after the count bytes at segment:offset (offset + count at most
// 10000h), from crc (not yet ended).
uint32_t crc_far(uint32_t crc, uint16_t tables, uint16_t segment, uint16_t offset, uint16_t count);

} // namespace platform::dos
