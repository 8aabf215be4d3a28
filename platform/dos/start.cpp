// The program's start and end on DOS: Ctrl+Break ends the program with code
// 255 through the exit steps; a critical error fails the DOS call, so that a
// missing disk is an ordinary error. DOS puts both vectors back from the
// PSP when the program ends.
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

void set_vector(uint8_t number, void (*handler)())
{
    uint16_t code_segment;
    asm("movw %%cs, %0" : "=r"(code_segment));
    DosRegs r = regs(static_cast<uint16_t>(0x2500 | number));
    r.ds = code_segment;
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler));
    int21(r);
}

} // namespace

void dos_start()
{
    set_vector(0x23, dos_break_handler);
    set_vector(0x24, dos_critical_handler);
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
