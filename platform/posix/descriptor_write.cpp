#include "platform/posix/descriptor_write.h"
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include "platform/host.h"
#include "platform/posix/errors.h"

namespace platform::posix {

namespace {

// Long enough not to spin, short enough that the caller's key poll answers
// at once to the reader.
constexpr int wait_ms = 50;

bool wait_until_writable(int fd)
{
    pollfd out{fd, POLLOUT, 0};
    return poll(&out, 1, wait_ms) > 0;
}

} // namespace

uint16_t write_descriptor(int fd, const uint8_t* bytes, uint16_t count, uint16_t* done, uint16_t fault)
{
    *done = 0;
    bool waited = false;
    while (*done < count) {
        const ssize_t n = ::write(fd, bytes + *done, count - *done);
        if (n > 0) {
            *done = static_cast<uint16_t>(*done + n);
            waited = false;
        } else if (n == 0) {
            return dos_disk_full;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Once for each time it stalls: a descriptor that reports
            // writable and still takes nothing is not waited for again.
            if (waited || !wait_until_writable(fd)) return dos_not_ready;
            waited = true;
        } else if (errno == EIO) {
            return fault;
        } else if (errno != EINTR) {
            return dos_error(errno);
        }
    }
    return dos_ok;
}

} // namespace platform::posix
