// Bytes and words outside the data segment, segment and offset, read and
// written through FS. The offset is 16 bits, so no access leaves its segment.
#pragma once
#include <cstdint>

namespace platform::dos {

inline uint8_t peek(uint16_t segment, uint16_t offset)
{
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(value) : "r"(segment), "r"(uint32_t{offset}));
    return value;
}

inline uint16_t peek_word(uint16_t segment, uint16_t offset)
{
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                 : "=r"(value) : "r"(segment), "r"(uint32_t{offset}));
    return value;
}

// One instruction: an interrupt cannot come between its two halves.
inline uint32_t peek_dword(uint16_t segment, uint16_t offset)
{
    uint32_t value;
    asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%k2), %0"
                 : "=r"(value) : "r"(segment), "r"(uint32_t{offset}));
    return value;
}

inline void poke(uint16_t segment, uint16_t offset, uint8_t value)
{
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
                 : : "r"(segment), "r"(uint32_t{offset}), "q"(value) : "memory");
}

inline void poke_word(uint16_t segment, uint16_t offset, uint16_t value)
{
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
                 : : "r"(segment), "r"(uint32_t{offset}), "r"(value) : "memory");
}

} // namespace platform::dos
