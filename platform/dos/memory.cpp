// Working memory and swap storage on DOS. The window heap lives in the data
// segment. A swap saves the program itself above the resident stub: from
// _swap_boundary in the code to the end of the data segment (its stack and
// heap; the book blocks above it are read from the book again). The swap
// file goes to the root of a hard disk that can take it, the current drive
// when it is one, else C: when that is one, else the current drive;
// expanded memory is the EMS driver's (int 67h).
#include "platform/arena.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/ems.h"
#include "platform/host.h"
#include "platform/shared/heap_parts.h"

extern "C" char _swap_boundary[];   // from the linker script
extern "C" char _data_paragraphs[];   // from the linker script

namespace platform {

using namespace dos;

namespace {

constexpr uint32_t window_heap_bytes = 6144;
uint8_t window_heap[window_heap_bytes];

// A linear address as an address relative to the data segment.
uint8_t* from_data_segment(uint32_t linear)
{
    return reinterpret_cast<uint8_t*>(linear - (uint32_t{data_segment} << 4));
}

uint16_t code_segment()
{
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

uint8_t current_drive()   // 0 = A
{
    DosRegs r = regs(0x1900);
    int21(r);
    return static_cast<uint8_t>(r.ax & 0xFF);
}

// The root of a drive (0 = A): "A:\" and a zero byte.
void write_root(uint8_t drive, char* buffer)
{
    buffer[0] = static_cast<char>('A' + drive);
    buffer[1] = ':';
    buffer[2] = '\\';
    buffer[3] = 0;
}

// A hard disk (DOS reports the media descriptor F8h) with more free bytes
// than the swap region, where a file can be made in the root (a CD-ROM,
// which DOSBox reports as F8h too, or a write-protected disk refuses one): a
// trial file of a name DOS makes up (int 21h AH=5Ah), deleted at once.
bool takes_swap_file(uint8_t drive)
{
    DosRegs r = regs(0x1C00);
    r.dx = static_cast<uint16_t>(drive + 1);
    call(0x21, r);
    if ((r.ax & 0xFF) == 0xFF || peek(r.ds, r.bx) != 0xF8) return false;
    char trial[3 + 13];   // the root, then room for the name DOS makes up
    write_root(drive, trial);
    if (swap_disk_free(trial) <= heap_top() - arena_base()) return false;
    r = regs(0x5A00);
    r.dx = near(trial);
    if (int21(r) != dos_ok) return false;
    file_close(r.ax);
    file_delete(trial);
    return true;
}

constexpr uint8_t drive_c = 2;

// The current drive when it can take the file, else C: when it can, else
// the current drive.
uint8_t swap_drive()
{
    const uint8_t current = current_drive();
    if (takes_swap_file(current) || !takes_swap_file(drive_c)) return current;
    return drive_c;
}

uint16_t ems_call(DosRegs& r)
{
    call(0x67, r);
    return static_cast<uint8_t>(r.ax >> 8);
}

} // namespace

uint8_t* arena_region() { return window_heap; }
uint32_t arena_claimed() { return 0; }
uint32_t arena_room() { return window_heap_bytes; }
void* arena_claim(uint32_t) { return nullptr; }

uint8_t* arena_base()
{
    return from_data_segment((uint32_t{code_segment()} << 4) + reinterpret_cast<uintptr_t>(_swap_boundary));
}

// The end of the data segment: the book's blocks above it are read from the
// book's file again after a child, not swapped.
uint8_t* heap_top()
{
    const auto end = static_cast<uint16_t>(data_segment + reinterpret_cast<uintptr_t>(_data_paragraphs));
    return from_data_segment(uint32_t{end} << 4);
}

uint16_t swap_root(char* buffer, uint16_t capacity)
{
    if (capacity < 4) return dos_invalid_function;
    write_root(swap_drive(), buffer);
    return dos_ok;
}

// Stale: dated before yesterday (platform/dos/clock.h).
SwapFileState swap_file_state(const char* name)
{
    Dta found;
    DosRegs r = regs(0x1A00);
    r.dx = near(&found);
    int21(r);
    r = regs(0x4E00);
    r.cx = attr_read_only | attr_hidden | attr_system | attr_archive | attr_directory;
    r.dx = near(name);
    if (int21(r) != dos_ok) return swap_file_absent;
    r = regs(0x2A00);
    int21(r);
    const uint32_t today = day_number(r.cx, r.dx >> 8, r.dx & 0xFFu);
    return swap_date_stale(day_number_of_entry(found.date), today) ? swap_file_stale : swap_file_held;
}

void swap_file_remove(const char* name)
{
    file_set_attr(name, 0);
    file_delete(name);
}

// The free bytes of the name's drive (0 for an invalid one).
int32_t swap_disk_free(const char* name)
{
    const bool on_drive = name[0] != 0 && name[1] == ':';
    return static_cast<int32_t>(disk_free(on_drive ? static_cast<uint8_t>((name[0] & ~0x20) - 'A' + 1) : 0));
}

// Hidden and system; an existing file of that name is cut to nothing. Opened
// again after the create so that the child does not inherit the handle.
uint16_t swap_file_create(const char* name, uint16_t* handle)
{
    const uint16_t error = file_create(name, attr_hidden | attr_system, handle);
    if (error != dos_ok) return error;
    file_close(*handle);
    return file_open(name, access_read_write | not_inherited, handle);
}

void swap_file_discard(uint16_t handle, const char* name)
{
    file_close(handle);
    swap_file_remove(name);
}

// The driver's device can be opened.
bool ems_present()
{
    uint16_t handle;
    if (file_open("EMMXXXX0", access_read_write, &handle) != dos_ok) return false;
    file_close(handle);
    return true;
}

uint8_t ems_allocate(uint16_t pages, uint16_t* handle)
{
    DosRegs r = regs(0x4300);
    r.bx = pages;
    const uint16_t status = ems_call(r);
    *handle = r.dx;
    return static_cast<uint8_t>(status);
}

uint8_t* ems_page_frame()
{
    DosRegs r = regs(0x4100);
    if (ems_call(r) != ems_ok) return nullptr;
    return from_data_segment(uint32_t{r.bx} << 4);
}

uint8_t ems_free(uint16_t handle)
{
    DosRegs r = regs(0x4500);
    r.dx = handle;
    return static_cast<uint8_t>(ems_call(r));
}

} // namespace platform
