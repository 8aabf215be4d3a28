// Programs on DOS: the menu's directory search and the executable test
// (starting them: child.cpp).
#include "platform/exec.h"
#include "platform/host.h"

namespace platform {

namespace {
constexpr uint8_t every_file = attr_read_only | attr_hidden | attr_system | attr_archive;
}

bool file_is_executable(const char* name)
{
    uint8_t attr;
    return file_get_attr(name, &attr) == dos_ok && (attr & (attr_directory | attr_volume)) == 0;
}

uint16_t find_first_program(const char* dir, FindData* found)
{
    char mask[144];
    uint16_t n = 0;
    for (; dir[n] != 0 && n < sizeof mask - 6; ++n) mask[n] = dir[n];
    const char pattern[] = "*.EXE";
    for (uint16_t i = 0; i < sizeof pattern; ++i) mask[n + i] = pattern[i];
    return find_first(mask, every_file, found);
}

uint16_t find_next_program(FindData* found) { return find_next(found); }
void find_close_program(FindData* found) { find_close(found); }

} // namespace platform
