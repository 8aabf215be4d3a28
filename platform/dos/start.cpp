// The program's start and end on DOS: Ctrl+Break ends the program with code
// 255 through the exit steps; a critical error fails the DOS call, so that a
// missing disk is an ordinary error. A child program gets both vectors as
// they were before the program took them; DOS puts them back from the PSP
// when the program ends.
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "platform/exit.h"
#include "platform/frontend.h"

extern "C" {
void dos_break_handler();
void dos_critical_handler();

[[noreturn]] void dos_break() { platform::exit_program(255); }
}

namespace platform {

using namespace dos;

namespace {

// The vectors the program takes over, and their owners of before.
struct Vector {
    uint8_t number;
    void (*handler)();
    uint16_t old_offset, old_segment;
};
Vector vectors[] = {
    {0x23, dos_break_handler, 0, 0},
    {0x24, dos_critical_handler, 0, 0},
};

void set_vector(uint8_t number, uint16_t segment, uint16_t offset)
{
    DosRegs r = regs(static_cast<uint16_t>(0x2500 | number));
    r.ds = segment;
    r.dx = offset;
    int21(r);
}

} // namespace

void take_vectors()
{
    uint16_t code_segment;
    asm("movw %%cs, %0" : "=r"(code_segment));
    for (const Vector& v : vectors)
        set_vector(v.number, code_segment, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(v.handler)));
}

void hand_back_vectors()
{
    for (const Vector& v : vectors) set_vector(v.number, v.old_segment, v.old_offset);
}

void dos_start()
{
    for (Vector& v : vectors) {
        DosRegs r = regs(static_cast<uint16_t>(0x3500 | v.number));
        int21(r);
        v.old_offset = r.bx;
        v.old_segment = r.es;
    }
    take_vectors();
    process_init();
    console_init();
}

namespace frontend {

void finish(uint8_t code)
{
    DosRegs r = regs(static_cast<uint16_t>(0x4C00 | code));
    for (;;) int21(r);
}

} // namespace frontend
} // namespace platform
