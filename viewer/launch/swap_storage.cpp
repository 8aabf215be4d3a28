// Reserving and releasing the swap storage: EMS pages when expanded memory
// is allowed and has room, else a new swap file on a disk with room.
#include "platform/arena.h"
#include "platform/ems.h"
#include "platform/exit.h"
#include "viewer/launch/swap.h"
#include "viewer/launch/swap_slots.h"

SwapState swap_state;
bool ems_allowed = false;

namespace {

bool reserve_ems()
{
    const auto pages = static_cast<uint16_t>(
        (swap_state.swap_size + platform::ems_page_bytes - 1) / platform::ems_page_bytes);
    if (platform::ems_allocate(pages, &swap_state.ems_handle) != platform::ems_ok) return false;
    swap_state.ems_in_use = true;
    swap_state.ems_frame = platform::ems_page_frame();
    if (swap_state.ems_frame != nullptr) return true;
    platform::ems_free(swap_state.ems_handle);
    swap_state.ems_in_use = false;
    return false;
}

// A name longer than the path field is refused, not cut: a cut name would be
// another file.
bool reserve_disk(Text swap_name)
{
    if (swap_name.length() == 0 || swap_name.length() > swap_name_capacity) return false;
    for (int i = 0; i < swap_name.length(); ++i) swap_state.swap_path[i] = static_cast<char>(swap_name[i]);
    swap_state.swap_path[swap_name.length()] = 0;
    if (platform::swap_disk_free(swap_state.swap_path) <= swap_state.swap_size) return false;
    if (platform::swap_file_create(swap_state.swap_path, &swap_state.swap_handle) != 0) return false;
    swap_state.disk_in_use = true;
    return true;
}

} // namespace

void swap_start()
{
    swap_state = SwapState{};
    platform::add_exit_step(release_swap);
    swap_prepare_slot = prepare_swap;
    swap_exec_slot = exec_swapped;
    swap_release_slot = release_swap;
    ems_allowed = true;
}

bool prepare_swap(const void* heap_top, Text swap_name)
{
    if (swap_state.ems_in_use || swap_state.disk_in_use) return false;
    swap_state.swap_size = static_cast<int32_t>(static_cast<const uint8_t*>(heap_top) - platform::arena_base());
    if (swap_state.swap_size <= 0) return false;
    if (ems_allowed && platform::ems_present() && reserve_ems()) return true;
    return reserve_disk(swap_name);
}

void release_swap()
{
    if (swap_state.ems_in_use) {
        platform::ems_free(swap_state.ems_handle);
        swap_state.ems_in_use = false;
    } else if (swap_state.disk_in_use) {
        platform::swap_file_discard(swap_state.swap_handle, swap_state.swap_path);
        swap_state.disk_in_use = false;
    }
}
