// Running a child with the viewer swapped out where the viewer itself is the
// region a swap saves (DOS): the platform's resident stub writes it out to
// the reserved storage, runs the child and reads it back, and ends the
// program when it cannot.
#include "platform/arena.h"
#include "viewer/launch/swap.h"

uint16_t exec_swapped(Text path, Text arguments)
{
    uint8_t medium;
    uint16_t handle;
    if (swap_state.ems_in_use) {
        medium = platform::swap_medium_ems;
        handle = swap_state.ems_handle;
    } else if (swap_state.disk_in_use) {
        medium = platform::swap_medium_disk;
        handle = swap_state.swap_handle;
    } else {
        return 1;
    }
    return platform::run_swapped_out(medium, static_cast<uint32_t>(swap_state.swap_size), handle,
                                     swap_state.ems_frame, path, arguments);
}
