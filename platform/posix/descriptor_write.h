// Writing to a descriptor without ever blocking beyond reach: user-named
// files, devices and pipes are opened non-blocking, and one that takes no
// more bytes now is waited for a short while only.
#pragma once
#include <cstdint>

namespace platform::posix {

// Writes count bytes. When the descriptor takes no more within the wait,
// returns dos_not_ready with *done the bytes that went; the caller may try
// again. fault is the code for an input/output error.
uint16_t write_descriptor(int fd, const uint8_t* bytes, uint16_t count, uint16_t* done, uint16_t fault);

} // namespace platform::posix
