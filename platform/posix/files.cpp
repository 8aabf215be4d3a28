// Files by DOS handle: open, create, read, write, seek, close, delete and
// attributes. Handles are small numbers that index a table of descriptors;
// every descriptor is close-on-exec, so child programs never inherit one.
// The DOS read-only rule is checked here rather than left to the file mode,
// so it holds for every user, root included.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "platform/host.h"
#include "platform/posix/descriptor_write.h"
#include "platform/posix/entries.h"
#include "platform/posix/errors.h"
#include "platform/posix/handles.h"

namespace platform {

using posix::dos_error;
using posix::ResolvedName;

namespace {

// Handles 0 to 4 are the standard devices on DOS; ours start after them.
constexpr uint16_t first_handle = 5;
constexpr int max_files = 32;

struct OpenFile {
    bool open;
    int fd;
};
OpenFile files[max_files];

OpenFile* file_of(uint16_t handle)
{
    const int slot = handle - first_handle;
    if (slot < 0 || slot >= max_files || !files[slot].open) return nullptr;
    return &files[slot];
}

int free_slot()
{
    for (int slot = 0; slot < max_files; ++slot)
        if (!files[slot].open) return slot;
    return -1;
}

// The error of a read or write on an open handle: a handle opened for the
// other direction is access denied, as on DOS.
uint16_t transfer_error(int error_number, uint16_t fault)
{
    if (error_number == EBADF) return posix::noted_error(0, dos_access_denied);
    if (error_number == EIO) return posix::noted_error(error_number, fault);
    return dos_error(error_number);
}

// Opens an existing or new file by its resolved name and gives it a handle.
uint16_t open_resolved(const ResolvedName& name, int flags, uint16_t* handle)
{
    struct stat st;
    const bool exists = stat(name.path.c_str(), &st) == 0;
    if (!exists && !(flags & O_CREAT)) return posix::lookup_error(name, errno);
    if (exists && S_ISDIR(st.st_mode)) return posix::noted_error(EISDIR, dos_access_denied);
    if (exists && (flags & O_ACCMODE) != O_RDONLY && S_ISREG(st.st_mode) && posix::read_only(st))
        return dos_access_denied;
    // A pipe is written write-only, so that one without a reader cannot be
    // opened at all rather than take bytes that nobody reads.
    if (exists && S_ISFIFO(st.st_mode) && (flags & O_ACCMODE) == O_RDWR) flags = (flags & ~O_ACCMODE) | O_WRONLY;
    if (free_slot() < 0) return dos_too_many_open;
    // Non-blocking, so that neither a pipe nor a device can hold the open
    // (or a later write: see file_write).
    const int fd = ::open(name.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return posix::lookup_error(name, errno);
    return posix::add_handle(fd, handle);
}

const char* base_name(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

mode_t current_umask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

uint16_t posix::add_handle(int fd, uint16_t* handle)
{
    const int slot = free_slot();
    if (slot < 0) {
        ::close(fd);
        return dos_too_many_open;
    }
    files[slot] = {true, fd};
    *handle = static_cast<uint16_t>(first_handle + slot);
    return dos_ok;
}

int posix::descriptor_of(uint16_t handle)
{
    const OpenFile* file = file_of(handle);
    return file == nullptr ? -1 : file->fd;
}

uint16_t file_open(const char* name, uint8_t access, uint16_t* handle)
{
    // The high bits carry DOS sharing and inheritance modes: there is no file
    // sharing to enforce, and no descriptor is ever inherited.
    static constexpr int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    const uint8_t mode = access & 0x07;
    if (mode > access_read_write) return dos_invalid_access;
    return open_resolved(posix::resolve_name(name), flags[mode], handle);
}

// A new file takes the name as given unless one differing only in case
// exists. Hidden and system attributes have no POSIX form and are ignored.
uint16_t file_create(const char* name, uint8_t attr, uint16_t* handle)
{
    const uint16_t result = open_resolved(posix::resolve_name(name), O_RDWR | O_CREAT | O_TRUNC, handle);
    if (result != dos_ok || !(attr & attr_read_only)) return result;
    const int fd = file_of(*handle)->fd;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & ~0222);
    return dos_ok;
}

uint16_t file_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done)
{
    *done = 0;
    const OpenFile* file = file_of(handle);
    if (file == nullptr) return dos_invalid_handle;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    while (*done < count) {
        const ssize_t n = ::read(file->fd, bytes + *done, count - *done);
        if (n == 0) break;
        if (n > 0) {
            *done = static_cast<uint16_t>(*done + n);
        } else if (errno != EINTR) {
            // Bytes already read are reported; the next read meets the error.
            if (*done > 0) return dos_ok;
            if (errno == EAGAIN) return dos_not_ready;   // a pipe or device with nothing yet
            return transfer_error(errno, dos_read_fault);
        }
    }
    return dos_ok;
}

uint16_t file_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done)
{
    *done = 0;
    const OpenFile* file = file_of(handle);
    if (file == nullptr) return dos_invalid_handle;
    if (count == 0) {
        // Cuts a disk file at the current position; on a device nothing happens.
        struct stat st;
        if (fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) return dos_ok;
        const off_t at = lseek(file->fd, 0, SEEK_CUR);
        if (at < 0 || ftruncate(file->fd, at) != 0) return transfer_error(errno, dos_write_fault);
        return dos_ok;
    }
    const uint16_t result =
        posix::write_descriptor(file->fd, static_cast<const uint8_t*>(buffer), count, done, dos_write_fault);
    // A descriptor opened for reading only: access denied, as on DOS.
    return result == dos_invalid_handle ? static_cast<uint16_t>(dos_access_denied) : result;
}

uint16_t file_seek(uint16_t handle, int32_t offset, uint8_t from, uint32_t* position)
{
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const OpenFile* file = file_of(handle);
    if (file == nullptr) return dos_invalid_handle;
    if (from > seek_end) return dos_invalid_function;
    const off_t at = lseek(file->fd, offset, whence[from]);
    if (at < 0) {
        // A pipe or terminal has no position; DOS devices report 0.
        if (errno != ESPIPE) return dos_error(errno);
        *position = 0;
        return dos_ok;
    }
    *position = static_cast<uint32_t>(at);
    return dos_ok;
}

uint16_t file_close(uint16_t handle)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr) return dos_invalid_handle;
    file->open = false;
    // The descriptor is gone whatever close reports; a late write error still counts.
    if (::close(file->fd) != 0 && errno != EINTR) return transfer_error(errno, dos_write_fault);
    return dos_ok;
}

bool file_is_device(uint16_t handle)
{
    const OpenFile* file = file_of(handle);
    struct stat st;
    return file != nullptr && (fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode));
}

uint16_t file_delete(const char* name)
{
    const ResolvedName resolved = posix::resolve_name(name);
    struct stat st;
    if (lstat(resolved.path.c_str(), &st) != 0) return posix::lookup_error(resolved, errno);
    // Devices are not files to delete, as DOS refuses to delete "NUL".
    const bool file_entry = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
    if (!file_entry || posix::read_only(st)) return dos_access_denied;
    if (unlink(resolved.path.c_str()) != 0) return dos_error(errno);
    return dos_ok;
}

uint16_t file_get_attr(const char* name, uint8_t* attr)
{
    const ResolvedName resolved = posix::resolve_name(name);
    struct stat st;
    if (stat(resolved.path.c_str(), &st) != 0) return posix::lookup_error(resolved, errno);
    *attr = posix::dos_attributes(base_name(resolved.path), st);
    return dos_ok;
}

// Read-only sets or clears the write bits (set again as the umask allows);
// hidden, system and archive are accepted and ignored; a directory or
// volume bit is refused, as on DOS.
uint16_t file_set_attr(const char* name, uint8_t attr)
{
    if (attr & (attr_directory | attr_volume)) return dos_access_denied;
    const ResolvedName resolved = posix::resolve_name(name);
    struct stat st;
    if (stat(resolved.path.c_str(), &st) != 0) return posix::lookup_error(resolved, errno);
    const mode_t mode = (attr & attr_read_only) ? (st.st_mode & ~0222)
                                                : (st.st_mode | (0222 & ~current_umask()) | S_IWUSR);
    if (chmod(resolved.path.c_str(), mode & 07777) != 0) return dos_error(errno);
    return dos_ok;
}

} // namespace platform
