// The "LPT1" channel on POSIX: a device or file named by BOOKVIEW_PRINTER
// (default /dev/lp0), appended to, so a file collects printouts as paper
// would. The printer is ready when that path can be opened for writing. A
// named file is created when missing; the default device never is.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include "platform/frontend.h"
#include "platform/host.h"
#include "platform/host/errors.h"
#include "platform/pc.h"
#include "platform/printer.h"

namespace platform {

namespace {

int printer_fd = -1;

int open_printer_path()
{
    constexpr int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC;
    const char* path = std::getenv("BOOKVIEW_PRINTER");
    if (path == nullptr || *path == 0) return ::open("/dev/lp0", flags);
    return ::open(path, flags | O_CREAT, 0666);
}

// Status bits of int 17h: 80h not busy, 10h selected, 08h I/O error.
constexpr uint8_t status_ready = 0x90;
constexpr uint8_t status_failed = 0x08;

} // namespace

uint8_t bios_printer_status()
{
    const int fd = open_printer_path();
    if (fd < 0) return status_failed;
    ::close(fd);
    return status_ready;
}

uint16_t printer_open()
{
    if (printer_fd >= 0) printer_close();
    printer_fd = open_printer_path();
    return printer_fd < 0 ? host::dos_error(errno) : static_cast<uint16_t>(dos_ok);
}

uint16_t printer_write(const uint8_t* bytes, uint16_t count)
{
    if (printer_fd < 0) return dos_invalid_handle;
    uint16_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(printer_fd, bytes + done, count - done);
        if (n > 0) {
            done = static_cast<uint16_t>(done + n);
        } else if (n == 0) {
            return dos_write_fault;
        } else if (errno != EINTR || frontend::ending_signal() != 0) {
            return errno == ENOSPC ? dos_disk_full : dos_write_fault;
        }
    }
    return dos_ok;
}

uint16_t printer_close()
{
    if (printer_fd < 0) return dos_invalid_handle;
    const int fd = printer_fd;
    printer_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) return dos_write_fault;
    return dos_ok;
}

} // namespace platform
