// The program's start and end on DOS: Ctrl+Break, seen at once from the
// keyboard (int 1Bh) or from DOS (int 23h), ends the program with code 255
// through the exit steps, the screen set back as the program found it; a
// critical error fails the DOS call, so that a missing disk is an ordinary
// error. A child program gets the vectors as they were before the program
// took them, and the program gives them back when it ends.
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "platform/exit.h"
#include "platform/frontend.h"
#include "platform/pc.h"

extern "C" {
void dos_ctrl_break_handler();
void dos_break_handler();
void dos_critical_handler();

volatile uint8_t dos_break_seen = 0;

[[noreturn]] void dos_break() { platform::end_by_break(); }
}

namespace platform {

using namespace dos;

namespace {

// The vectors the program takes over: [0] its own handler, [1] the owner's
// of before.
struct Vector {
    uint8_t number;
    void (*handler)();
    uint16_t offset[2], segment[2];
};
Vector vectors[] = {
    {0x1B, dos_ctrl_break_handler, {}, {}},
    {0x23, dos_break_handler, {}, {}},
    {0x24, dos_critical_handler, {}, {}},
};

void set_vectors(int owner)
{
    for (const Vector& v : vectors) {
        DosRegs r = regs(static_cast<uint16_t>(0x2500 | v.number));
        r.ds = v.segment[owner];
        r.dx = v.offset[owner];
        int21(r);
    }
}

} // namespace

void take_vectors() { set_vectors(0); }
void hand_back_vectors() { set_vectors(1); }

void check_break()
{
    if (dos_break_seen) end_by_break();
}

// The keys typed ahead were meant for the program that ends.
void end_by_break()
{
    dos_break_seen = 0;
    while (bios_key_waiting()) bios_read_key();
    restore_found_screen();
    exit_program(255);
}

void dos_start()
{
    uint16_t code_segment;
    asm("movw %%cs, %0" : "=r"(code_segment));
    for (Vector& v : vectors) {
        DosRegs r = regs(static_cast<uint16_t>(0x3500 | v.number));
        int21(r);
        v.offset[1] = r.bx;
        v.segment[1] = r.es;
        v.offset[0] = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(v.handler));
        v.segment[0] = code_segment;
    }
    take_vectors();
    process_init();
    console_init();
}

namespace frontend {

void finish(uint8_t code)
{
    hand_back_vectors();
    DosRegs r = regs(static_cast<uint16_t>(0x4C00 | code));
    for (;;) int21(r);
}

} // namespace frontend
} // namespace platform
