// The interrupt call and the program's segments.
#include "platform/dos/dos.h"

uint16_t dos_psp_segment;

namespace platform::dos {

uint16_t data_segment;

uint16_t psp() { return dos_psp_segment; }

DosRegs regs(uint16_t ax)
{
    if (data_segment == 0) asm("movw %%ds, %0" : "=r"(data_segment));
    DosRegs r{};
    r.ax = ax;
    r.ds = data_segment;
    r.es = data_segment;
    return r;
}

bool call(uint8_t number, DosRegs& r)
{
    dos_interrupt(number, &r);
    return (r.flags & carry_flag) == 0;
}

uint16_t int21(DosRegs& r)
{
    return call(0x21, r) ? 0 : r.ax;
}

} // namespace platform::dos
