// Shared by the console kit's tests: a started kit on a chosen display, a
// screen full of distinct cells, and snapshots to compare against.
#pragma once
#include <cstring>
#include <string>
#include <vector>
#include "console/start.h"
#include "platform/pc/model.h"
#include "platform/script/script.h"

inline void start_console(const script::DisplayProfile& profile)
{
    script::reset(profile);
    console_start();
}

// Every cell differs from its neighbours in character and attribute.
inline void fill_with_pattern()
{
    for (platform::VideoOffset i = 0; i < platform::video_bytes; i += 2) {
        platform::pc().video[i] = static_cast<uint8_t>('!' + (i / 2) % 90);
        platform::pc().video[i + 1] = static_cast<uint8_t>(0x10 + (i / 2) % 0xE0);
    }
}

inline std::vector<uint8_t> snapshot()
{
    const uint8_t* v = platform::pc().video;
    return std::vector<uint8_t>(v, v + platform::video_bytes);
}

// Characters of columns from..to of a row.
inline std::string chars_of(int row, int from, int to)
{
    return script::row_text(row).substr(from - 1, to - from + 1);
}
