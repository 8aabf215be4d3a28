// The DOS error code for a POSIX error number, shared by the host services.
#pragma once
#include <cstdint>

namespace platform::host {

uint16_t dos_error(int error_number);

} // namespace platform::host
