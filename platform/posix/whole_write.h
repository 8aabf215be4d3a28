// Writing a whole buffer to a descriptor that may be non-blocking (a
// terminal left so by a crashed program): when it takes no more, the write
// waits until it does, so nothing is dropped.
#pragma once
#include <cstddef>

namespace platform::posix {

// False when the descriptor fails, or when give_up (if given) says so after
// a signal interrupted the write or its wait.
bool write_whole(int fd, const char* bytes, size_t count, bool (*give_up)() = nullptr);

} // namespace platform::posix
