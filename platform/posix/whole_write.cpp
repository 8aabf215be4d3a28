/*
 * Writes in a loop, stepping past whatever part each call took, and sleeps in poll only while the
 * descriptor is full.
 */
#include "platform/posix/terminal_output.h"
#include <poll.h>
#include <unistd.h>
#include <cerrno>

namespace platform::posix {

bool write_whole(int fd, const char* bytes, size_t count, bool (*give_up)())
{
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<size_t>(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
        if (errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            if (poll(&out, 1, -1) < 0 && errno != EINTR) return false;
        }
        // errno here is from write or from a poll that a signal broke off, so both reach give_up.
        if (errno == EINTR && give_up && give_up()) return false;
    }
    return true;
}

} // namespace platform::posix
