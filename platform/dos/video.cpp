// The machine's own video memory, BIOS services, ports and idle call.
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "platform/pc.h"

namespace platform {

using namespace dos;

uint8_t video_read(uint16_t segment, uint16_t offset) { return peek(segment, offset); }
void video_write(uint16_t segment, uint16_t offset, uint8_t value) { poke(segment, offset, value); }

void video_copy_out(uint16_t segment, uint16_t offset, uint8_t* dst, uint16_t count)
{
    copy_from_far(segment, offset, dst, count);
}

void video_copy_in(uint16_t segment, uint16_t offset, const uint8_t* src, uint16_t count)
{
    copy_to_far(segment, offset, src, count);
}

void bios_video(Regs& r)
{
    DosRegs d = regs(r.ax);
    d.bx = r.bx;
    d.cx = r.cx;
    d.dx = r.dx;
    call(0x10, d);
    r = {d.ax, d.bx, d.cx, d.dx};
}

uint16_t bios_equipment()
{
    DosRegs d = regs(0);
    call(0x11, d);
    return d.ax;
}

bool bios_key_waiting()
{
    check_break();
    DosRegs d = regs(0x0100);
    call(0x16, d);
    return (d.flags & zero_flag) == 0;
}

uint16_t bios_read_key()
{
    while (!bios_key_waiting()) dos_idle();
    DosRegs d = regs(0x0000);
    call(0x16, d);
    return d.ax;
}

uint8_t bios_printer_status()
{
    DosRegs d = regs(0x0200);
    call(0x17, d);
    return hi(d.ax);
}

void dos_idle()
{
    DosRegs d = regs(0);
    call(0x28, d);
}

uint8_t port_in(uint16_t port)
{
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void port_out(uint16_t port, uint8_t value)
{
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

void interrupts_off() { asm volatile("cli" ::: "memory"); }
void interrupts_on() { asm volatile("sti" ::: "memory"); }

} // namespace platform
