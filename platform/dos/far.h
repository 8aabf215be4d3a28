// Bytes and words outside the data segment, segment and offset, read and
// written through FS, and runs of bytes copied to and from it. The offset
// is 16 bits, so no access leaves its segment.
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

// count bytes from segment:offset to dst in the data segment, words at a
// time (rep movsw, then the odd byte), DS pointed at the segment meanwhile.
inline void copy_from_far(uint16_t segment, uint16_t offset, uint8_t* dst, uint16_t count)
{
    uint32_t from = offset;
    uint32_t into = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(dst));
    uint32_t n = count;
    asm volatile("pushw %%ds\n\t"
                 "movw %w3, %%ds\n\t"
                 "shrw $1, %%cx\n\t"
                 "rep movsw\n\t"
                 "adcw %%cx, %%cx\n\t"
                 "rep movsb\n\t"
                 "popw %%ds"
                 : "+S"(from), "+D"(into), "+c"(n)
                 : "r"(segment)
                 : "cc", "memory");
}

// count bytes from src in the data segment to segment:offset, words at a
// time, ES pointed at the segment meanwhile.
inline void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* src, uint16_t count)
{
    uint32_t from = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(src));
    uint32_t into = offset;
    uint32_t n = count;
    asm volatile("pushw %%es\n\t"
                 "movw %w3, %%es\n\t"
                 "shrw $1, %%cx\n\t"
                 "rep movsw\n\t"
                 "adcw %%cx, %%cx\n\t"
                 "rep movsb\n\t"
                 "popw %%es"
                 : "+S"(from), "+D"(into), "+c"(n)
                 : "r"(segment)
                 : "cc", "memory");
}

} // namespace platform::dos
