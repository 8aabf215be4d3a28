// The expanded memory's record: its handles' memory files and the page
// frame's mappings, which the tests' hooks also reach.
#pragma once
#include <cstdint>
#include "platform/ems.h"

namespace platform {

constexpr uint16_t ems_max_handles = 32;   // handle 0 is the system's, never given out

struct Mapping {
    uint16_t handle;   // 0: nothing mapped
    uint16_t logical;
};

struct EmsHandle {
    int fd;            // -1: free
    uint16_t pages;
    bool map_saved;
    Mapping saved[ems_frame_pages];
};

struct Ems {
    bool started;      // budget read and handles set free; on first use
    uint16_t budget;
    uint16_t used;
    EmsHandle handles[ems_max_handles];
    uint8_t* frame;
    Mapping shown[ems_frame_pages];
};
extern Ems ems;

} // namespace platform
