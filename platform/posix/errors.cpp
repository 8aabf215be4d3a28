// POSIX error numbers as the DOS error codes a DOS program would have seen.
#include "platform/posix/errors.h"
#include <cerrno>
#include <cstring>
#include "platform/error_names.h"
#include "platform/host.h"

namespace platform::posix {

namespace {

struct ErrorMapping {
    int error_number;
    uint16_t dos;
};

// Anything not listed is reported as access denied, DOS's answer for an
// operation the file system refuses.
constexpr ErrorMapping mappings[] = {
    {ENOENT, dos_file_not_found},
    {ENOTDIR, dos_path_not_found},
    {ENAMETOOLONG, dos_path_not_found},
    {ELOOP, dos_path_not_found},
    {EMFILE, dos_too_many_open},
    {ENFILE, dos_too_many_open},
    {EACCES, dos_access_denied},
    {EPERM, dos_access_denied},
    {EISDIR, dos_access_denied},
    {EROFS, dos_access_denied},
    {ETXTBSY, dos_access_denied},
    {EBADF, dos_invalid_handle},
    {ENOMEM, dos_no_memory},
    {EAGAIN, dos_no_memory},
    {ENOEXEC, dos_bad_format},
    {EINVAL, dos_invalid_function},
    {EEXIST, dos_file_exists},
    {ENOSPC, dos_disk_full},
    {EFBIG, dos_disk_full},
    {EDQUOT, dos_disk_full},
    {EIO, dos_write_fault},
    {EPIPE, dos_write_fault},
};

int last_error_number = 0;
uint16_t last_code = dos_ok;

} // namespace

uint16_t noted_error(int error_number, uint16_t code)
{
    last_error_number = error_number;
    last_code = code;
    return code;
}

uint16_t dos_error(int error_number)
{
    for (const ErrorMapping& m : mappings)
        if (m.error_number == error_number) return noted_error(error_number, m.dos);
    return noted_error(error_number, dos_access_denied);
}

} // namespace platform::posix

namespace platform {

const char* error_reason(uint16_t code)
{
    if (code != dos_ok && code == posix::last_code && posix::last_error_number != 0)
        return std::strerror(posix::last_error_number);
    return dos_error_name(code);
}

} // namespace platform
