// The swap-out executor: while a child program runs, the viewer's working
// memory (the arena: book image working copy and used window heap) waits in
// expanded memory or in a swap file, and comes back unchanged afterwards.
#pragma once
#include <cstdint>
#include "common/pstring.h"

constexpr int swap_name_capacity = 80;
using SwapName = PString<swap_name_capacity>;

// The viewer cannot be brought back after a child: the program ends with
// one of these codes.
enum SwapExit : uint8_t {
    exit_ems_swap_in_failed = 253,
    exit_disk_swap_in_failed = 254,
    exit_arena_lost = 255,
};

struct SwapState {
    int32_t swap_size;          // bytes from the arena's start to the heap top
    bool ems_in_use;
    bool disk_in_use;
    uint16_t ems_handle;
    uint8_t* ems_frame;
    uint16_t swap_handle;
    char swap_path[swap_name_capacity + 1];   // zero-ended
    uint8_t swap_digit = '1';   // '1'..'9', only grows during a run
};
extern SwapState swap_state;
extern bool ems_allowed;

// The program start's part: nothing reserved, the first swap file name
// next, the exit step that releases swap storage on every way out, the
// three operations bound into the child-run slots, and expanded memory
// allowed.
void swap_start();

SwapName choose_swap_file();    // empty when no name can be used
bool prepare_swap(const void* heap_top, Text swap_name);
uint16_t exec_swapped(Text path, Text arguments);
void release_swap();
