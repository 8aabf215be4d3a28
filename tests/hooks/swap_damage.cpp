// Damage to the swap storage while a child runs, done as the arena comes
// back. The test hooks' library wraps the host's arena_reclaim, and the swap
// file's creation and discarding to know the file that is open, at link time
// (see tests/CMakeLists.txt): the host's own code carries nothing of this.
#include <unistd.h>
#include <cstdint>
#include "platform/arena.h"
#include "platform/host.h"
#include "platform/posix/arena_parts.h"
#include "platform/posix/ems_parts.h"
#include "tests/hooks/swap_testing.h"

extern "C" {
bool __real__ZN8platform13arena_reclaimEv();
uint16_t __real__ZN8platform16swap_file_createEPKcPt(const char* name, uint16_t* handle);
void __real__ZN8platform17swap_file_discardEtPKc(uint16_t handle, const char* name);
}

namespace platform {

namespace {

SwapDamage armed = SwapDamage::none;
int open_swap_fd = -1;

void flip_file_byte(int fd, long offset)
{
    uint8_t byte = 0;
    if (pread(fd, &byte, 1, offset) != 1) return;
    byte = static_cast<uint8_t>(~byte);
    if (pwrite(fd, &byte, 1, offset) != 1) return;
}

void ems_damage_pages()
{
    if (!ems.started) return;
    for (uint16_t h = 1; h < ems_max_handles; ++h) {
        if (ems.handles[h].fd < 0) continue;
        for (uint16_t page = 0; page < ems.handles[h].pages; ++page)
            flip_file_byte(ems.handles[h].fd, static_cast<long>(page) * ems_page_bytes);
    }
}

void swap_file_damage()
{
    if (open_swap_fd >= 0) flip_file_byte(open_swap_fd, 0);
}

// The damage armed, done and disarmed; false when the arena is to be lost.
bool do_armed_damage()
{
    const SwapDamage damage = armed;
    armed = SwapDamage::none;
    switch (damage) {
    case SwapDamage::arena_lost: return false;
    case SwapDamage::ems_pages: ems_damage_pages(); break;
    case SwapDamage::swap_file: swap_file_damage(); break;
    case SwapDamage::none: break;
    }
    return true;
}

} // namespace

void damage_swap_after_child(SwapDamage kind) { armed = kind; }

} // namespace platform

extern "C" {

bool __wrap__ZN8platform13arena_reclaimEv()
{
    if (platform::arena_region() != nullptr && !platform::do_armed_damage()) return false;
    return __real__ZN8platform13arena_reclaimEv();
}

uint16_t __wrap__ZN8platform16swap_file_createEPKcPt(const char* name, uint16_t* handle)
{
    const uint16_t status = __real__ZN8platform16swap_file_createEPKcPt(name, handle);
    if (status == platform::dos_ok) platform::open_swap_fd = *handle;
    return status;
}

void __wrap__ZN8platform17swap_file_discardEtPKc(uint16_t handle, const char* name)
{
    __real__ZN8platform17swap_file_discardEtPKc(handle, name);
    if (platform::open_swap_fd == handle) platform::open_swap_fd = -1;
}

} // extern "C"
