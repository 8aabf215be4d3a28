// The DOS handles of the host's open files, for the host services that open
// descriptors of their own.
#pragma once
#include <cstdint>

namespace platform::posix {

// Gives an open descriptor a handle; when none is free the descriptor is
// closed and the result is dos_too_many_open.
uint16_t add_handle(int fd, uint16_t* handle);
int descriptor_of(uint16_t handle);   // -1 when the handle is not open

} // namespace platform::posix
