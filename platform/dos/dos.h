// What the DOS platform's parts share: the interrupt call, far memory
// access, the program's segments.
#pragma once
#include <cstdint>
#include "platform/dos/far.h"

namespace platform::dos {

// The registers an interrupt takes and gives; flags on the way out.
struct DosRegs {
    uint16_t ax, bx, cx, dx, si, di, ds, es, bp, flags;
};

constexpr uint16_t carry_flag = 0x0001;
constexpr uint16_t zero_flag = 0x0040;

// The open mode's bit that keeps a handle from the programs this one starts.
constexpr uint8_t not_inherited = 0x80;

extern uint16_t data_segment;   // DS = SS = ES

// A record with DS and ES set to the data segment and the rest zero.
DosRegs regs(uint16_t ax);
// Calls the interrupt; true when the carry flag came back clear.
bool call(uint8_t number, DosRegs& r);
// int 21h: the error code in AX when carry is set, else 0.
uint16_t int21(DosRegs& r);

// The near address of a data-segment object as a 16-bit offset.
inline uint16_t near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

uint16_t psp();          // the program segment prefix

// The disk transfer area of a directory search: 21 bytes of DOS's own
// search state, then the attribute, time, date, size and name.
struct Dta {
    uint8_t state[21];
    uint8_t attr;
    uint16_t time, date;
    uint32_t size;
    char name[13];
} __attribute__((packed));

} // namespace platform::dos

extern "C" {
extern uint16_t dos_psp_segment;
void dos_interrupt(uint8_t number, platform::dos::DosRegs* r);
[[noreturn]] void dos_main();
}
