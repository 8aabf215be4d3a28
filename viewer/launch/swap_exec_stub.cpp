// Running a child with the viewer swapped out where the viewer itself is the
// region a swap saves (DOS): the platform's resident stub writes it out to
// the reserved storage, runs the child and reads it back, and ends the
// program when it cannot.
#include "platform/arena.h"
#include "viewer/launch/swap.h"

namespace {

constexpr int path_capacity = 255;
constexpr int tail_capacity = 126;

void keep_zero_ended(char* out, Text text, int capacity)
{
    const int n = text.length() < capacity ? text.length() : capacity;
    for (int i = 0; i < n; ++i) out[i] = static_cast<char>(text[i]);
    out[n] = 0;
}

} // namespace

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
    char program[path_capacity + 1];
    char tail[tail_capacity + 1];
    keep_zero_ended(program, path, path_capacity);
    keep_zero_ended(tail, arguments, tail_capacity);
    return platform::run_swapped_out(medium, static_cast<uint32_t>(swap_state.swap_size), handle,
                                     swap_state.ems_frame, program, tail);
}
