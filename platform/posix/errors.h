// The DOS error code for a POSIX error number, shared by the host services.
#pragma once
#include <cstdint>

namespace platform::posix {

// Also notes the error number for error_reason.
uint16_t dos_error(int error_number);
// Notes that a failure with this error number gave this code.
uint16_t noted_error(int error_number, uint16_t code);

} // namespace platform::posix
