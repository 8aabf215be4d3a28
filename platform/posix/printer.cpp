// The "LPT1" channel on POSIX: a device or file named by BOOKVIEW_PRINTER
// (default /dev/lp0), appended to, so a file collects printouts as paper
// would. The printer is ready when that path can be opened for writing, or,
// for a named file that is not there yet, made in its folder; the test
// creates nothing: a named file is made by the printout itself. The default
// device is never made. Everything is opened non-blocking, so a pipe without
// a reader is a printer that is not ready, and one whose reader stops is a
// busy printer (dos_not_ready) rather than a program that hangs.
//
// A setting that starts with "|" names a command instead (printer_command.h),
// started for each printout and given its bytes through a pipe: it is ready
// when it names one; a command that cannot start, a pipe it stops reading
// (SIGPIPE is ignored: the write fails) and an exit status other than 0 are
// printer errors.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include "platform/host.h"
#include "platform/posix/descriptor_write.h"
#include "platform/posix/errors.h"
#include "platform/posix/printer_command.h"
#include "platform/pc.h"
#include "platform/printer.h"

namespace platform {

namespace {

int printer_fd = -1;
posix::PrinterCommand command;   // the printout's command, when it has one

constexpr int write_flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

// The named path, or nullptr for the default device.
const char* named_path()
{
    const char* path = std::getenv("BOOKVIEW_PRINTER");
    return path == nullptr || *path == 0 ? nullptr : path;
}

int open_existing()
{
    const char* path = named_path();
    return ::open(path == nullptr ? "/dev/lp0" : path, write_flags);
}

bool is_command(const char* path) { return path != nullptr && path[0] == '|'; }

// A named file that is not there yet can be made when its folder takes it.
bool can_be_made(const char* path)
{
    const std::string name = path;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

// Status bits of int 17h: 80h not busy, 10h selected, 08h I/O error.
constexpr uint8_t status_ready = 0x90;
constexpr uint8_t status_failed = 0x08;

} // namespace

uint8_t bios_printer_status()
{
    const char* setting = named_path();
    if (is_command(setting)) return posix::printer_command_words(setting).empty() ? status_failed : status_ready;
    const int fd = open_existing();
    if (fd >= 0) {
        ::close(fd);
        return status_ready;
    }
    const char* path = named_path();
    return errno == ENOENT && path != nullptr && can_be_made(path) ? status_ready : status_failed;
}

uint16_t printer_open()
{
    if (printer_fd >= 0) printer_close();
    const char* path = named_path();
    if (is_command(path)) {
        const uint16_t started = posix::start_printer_command(posix::printer_command_words(path), command);
        printer_fd = command.input;
        return started;
    }
    printer_fd = open_existing();
    if (printer_fd < 0 && errno == ENOENT && path != nullptr) printer_fd = ::open(path, write_flags | O_CREAT, 0666);
    return printer_fd < 0 ? posix::dos_error(errno) : static_cast<uint16_t>(dos_ok);
}

uint16_t printer_write(const uint8_t* bytes, uint16_t count, uint16_t* done)
{
    *done = 0;
    if (printer_fd < 0) return dos_invalid_handle;
    return posix::write_descriptor(printer_fd, bytes, count, done, dos_write_fault);
}

uint16_t printer_close()
{
    if (printer_fd < 0) return dos_invalid_handle;
    const int fd = printer_fd;
    printer_fd = -1;
    if (command.child >= 0) return posix::finish_printer_command(command);
    if (::close(fd) != 0 && errno != EINTR) return dos_write_fault;
    return dos_ok;
}

} // namespace platform
