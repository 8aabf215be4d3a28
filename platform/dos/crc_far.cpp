// Slicing by four: after crc ^= the next four bytes (little-endian), the new
// CRC is table 3 of its lowest byte ^ table 2 of the next ^ table 1 ^ table 0
// of the highest, where table 0 is the byte-at-a-time table and table k + 1
// is table k moved on by one zero byte.
#include "platform/dos/crc_far.h"
#include "book/crc32.h"
#include "platform/dos/far.h"

namespace platform::dos {

namespace {

// Stores the value as two words, low half at the lower address, which is the little-endian order
// in which crc_groups later reads an entry back with one 32-bit access.
void poke_long(uint16_t segment, uint16_t offset, uint32_t value)
{
    poke_word(segment, offset, static_cast<uint16_t>(value));
    poke_word(segment, static_cast<uint16_t>(offset + 2), static_cast<uint16_t>(value >> 16));
}

// Sixteen bytes a pass, the CRC between eax and edx so that no move is
// needed.
uint32_t crc_groups(uint32_t crc, uint16_t tables, uint16_t segment, uint16_t offset, uint16_t groups)
{
    // The offset and count are widened because the assembly addresses through all of esi and
    // counts down all of ecx, so their upper halves must be zero.
    uint32_t at = offset;
    uint32_t count = groups;
    // Arrives in ebx and is moved to gs before the loop reuses ebx as the table index.
    uint32_t table_segment = tables;
    // Each pass makes four rounds of four bytes, the CRC going eax to edx and back, so the even
    // number of rounds leaves it in eax. Displacements 3072, 2048, 1024 and 0 pick tables 3, 2, 1
    // and 0. The count is tested only after a pass, so groups must be at least 1.
    asm volatile("movw %%di, %%fs\n\t"
                 "movw %%bx, %%gs\n"
                 "1:\n\t"
                 "xorl %%fs:(%%esi), %%eax\n\t"
                 "movzbl %%al, %%ebx\n\t"
                 "movl %%gs:3072(,%%ebx,4), %%edx\n\t"
                 "movzbl %%ah, %%ebx\n\t"
                 "xorl %%gs:2048(,%%ebx,4), %%edx\n\t"
                 "shrl $16, %%eax\n\t"
                 "movzbl %%al, %%ebx\n\t"
                 "xorl %%gs:1024(,%%ebx,4), %%edx\n\t"
                 "movzbl %%ah, %%ebx\n\t"
                 "xorl %%gs:(,%%ebx,4), %%edx\n\t"
                 "xorl %%fs:4(%%esi), %%edx\n\t"
                 "movzbl %%dl, %%ebx\n\t"
                 "movl %%gs:3072(,%%ebx,4), %%eax\n\t"
                 "movzbl %%dh, %%ebx\n\t"
                 "xorl %%gs:2048(,%%ebx,4), %%eax\n\t"
                 "shrl $16, %%edx\n\t"
                 "movzbl %%dl, %%ebx\n\t"
                 "xorl %%gs:1024(,%%ebx,4), %%eax\n\t"
                 "movzbl %%dh, %%ebx\n\t"
                 "xorl %%gs:(,%%ebx,4), %%eax\n\t"
                 "xorl %%fs:8(%%esi), %%eax\n\t"
                 "movzbl %%al, %%ebx\n\t"
                 "movl %%gs:3072(,%%ebx,4), %%edx\n\t"
                 "movzbl %%ah, %%ebx\n\t"
                 "xorl %%gs:2048(,%%ebx,4), %%edx\n\t"
                 "shrl $16, %%eax\n\t"
                 "movzbl %%al, %%ebx\n\t"
                 "xorl %%gs:1024(,%%ebx,4), %%edx\n\t"
                 "movzbl %%ah, %%ebx\n\t"
                 "xorl %%gs:(,%%ebx,4), %%edx\n\t"
                 "xorl %%fs:12(%%esi), %%edx\n\t"
                 "movzbl %%dl, %%ebx\n\t"
                 "movl %%gs:3072(,%%ebx,4), %%eax\n\t"
                 "movzbl %%dh, %%ebx\n\t"
                 "xorl %%gs:2048(,%%ebx,4), %%eax\n\t"
                 "shrl $16, %%edx\n\t"
                 "movzbl %%dl, %%ebx\n\t"
                 "xorl %%gs:1024(,%%ebx,4), %%eax\n\t"
                 "movzbl %%dh, %%ebx\n\t"
                 "xorl %%gs:(,%%ebx,4), %%eax\n\t"
                 "addl $16, %%esi\n\t"
                 "decl %%ecx\n\t"
                 "jnz 1b"
                 : "+a"(crc), "+S"(at), "+c"(count), "+b"(table_segment)
                 : "D"(uint32_t{segment})
                 : "edx", "cc", "memory");
    return crc;
}

} // namespace

// Must run before crc_far is given the same segment. Entry n of table k lies at k * 1024 + n * 4:
// entry 5 of table 2 is at 2068, and the last entry starts at 4092.
void make_crc_tables(uint16_t tables)
{
    for (uint16_t n = 0; n < 256; ++n) {
        uint32_t crc = crc_table.of[n];
        for (uint16_t k = 0; k < 4; ++k) {
            poke_long(tables, static_cast<uint16_t>(k * 1024 + n * 4), crc);
            // A zero byte leaves the table index as the CRC's own low byte, so this step turns
            // table k's entry into that of table k + 1.
            crc = crc_table.of[crc & 0xFF] ^ (crc >> 8);
        }
    }
}

// Whole groups of 16 go through crc_groups and the rest byte by byte: 37 bytes make 2 groups and 5
// single steps. A count of 0 returns crc unchanged.
uint32_t crc_far(uint32_t crc, uint16_t tables, uint16_t segment, uint16_t offset, uint16_t count)
{
    const uint16_t groups = count / 16;
    // The check keeps a count below 16 out of the loop, where a zero counter would wrap instead of
    // ending it.
    if (groups > 0) crc = crc_groups(crc, tables, segment, offset, groups);
    for (uint16_t i = static_cast<uint16_t>(groups * 16); i < count; ++i)
        crc = crc32_step(crc, peek(segment, static_cast<uint16_t>(offset + i)));
    return crc;
}

} // namespace platform::dos
