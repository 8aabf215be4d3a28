// The swap file in the user's temporary directory (TMPDIR, else /tmp).
// Where DOS marks it hidden and system, here it is created new, never through
// a symbolic link, readable by the user alone, and kept out of child
// programs. The program that writes it holds an exclusive lock (flock) on it
// until it deletes it: a swap file that nobody holds is the leftover of a
// program that ended without cleaning up (stale); one that is held belongs to
// a running viewer, for example the one that started this program (fresh).
// Only regular files owned by the user are ever opened, removed or judged
// stale; anything else at the name is left alone.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include "platform/arena.h"
#include "platform/host.h"
#include "platform/posix/errors.h"

namespace platform {

namespace {

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the file at name with the lock taken without waiting, when it is a
// regular file of the user's and the lock is free; else -1.
int open_own_unheld(const char* name, int lock)
{
    struct stat seen;
    if (lstat(name, &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != geteuid()) return -1;
    const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !same_file(seen, opened) || flock(fd, lock | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Deletes name only while it still stands for the file open as fd.
void unlink_if_same(int fd, const char* name)
{
    struct stat at_name, opened;
    if (lstat(name, &at_name) == 0 && fstat(fd, &opened) == 0 && same_file(at_name, opened))
        unlink(name);
}

// dos_ok, or the DOS form of the error the call just reported.
uint16_t result_of(bool succeeded)
{
    return succeeded ? static_cast<uint16_t>(dos_ok) : posix::dos_error(errno);
}

} // namespace

uint16_t swap_root(char* buffer, uint16_t capacity)
{
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == 0) dir = "/tmp";
    const size_t n = std::strlen(dir);
    const size_t separator = dir[n - 1] == '/' ? 0 : 1;
    if (n + separator + 1 > capacity) {
        buffer[0] = 0;
        return dos_path_not_found;
    }
    std::memcpy(buffer, dir, n);
    if (separator) buffer[n] = '/';
    buffer[n + separator] = 0;
    return dos_ok;
}

SwapFileState swap_file_state(const char* name)
{
    struct stat seen;
    if (lstat(name, &seen) != 0) return errno == ENOENT ? swap_file_absent : swap_file_held;
    const int fd = open_own_unheld(name, LOCK_SH);
    if (fd < 0) return swap_file_held;
    close(fd);
    return swap_file_stale;
}

void swap_file_remove(const char* name)
{
    const int fd = open_own_unheld(name, LOCK_EX);
    if (fd < 0) return;
    unlink_if_same(fd, name);
    close(fd);
}

int32_t swap_disk_free(const char* name)
{
    char dir[PATH_MAX];
    const char* slash = std::strrchr(name, '/');
    const size_t n = slash == nullptr ? 0 : static_cast<size_t>(slash - name) + 1;
    if (n >= sizeof dir) return -1;
    std::memcpy(dir, name, n);
    dir[n] = 0;
    struct statvfs fs;
    if (statvfs(n == 0 ? "." : dir, &fs) != 0) return -1;
    const unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

uint16_t swap_file_create(const char* name, uint16_t* handle)
{
    const int fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return posix::dos_error(errno);
    // A checker that looks in before the lock is taken may judge the new file
    // stale and delete it; this program then goes on with the unnamed file,
    // and swap_file_discard leaves the name alone. One that holds its lock
    // for a moment makes the creation fail rather than wait.
    if (fd > UINT16_MAX || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        unlink_if_same(fd, name);
        close(fd);
        return dos_too_many_open;
    }
    *handle = static_cast<uint16_t>(fd);
    return dos_ok;
}

uint16_t swap_file_rewind(uint16_t handle)
{
    return result_of(lseek(handle, 0, SEEK_SET) == 0);
}

uint16_t swap_file_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    *done = 0;
    while (*done < count) {
        const ssize_t n = write(handle, bytes + *done, count - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return result_of(*done > 0);
        *done = static_cast<uint16_t>(*done + n);
    }
    return dos_ok;
}

uint16_t swap_file_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    *done = 0;
    while (*done < count) {
        const ssize_t n = read(handle, bytes + *done, count - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return posix::dos_error(errno);
        if (n == 0) break;
        *done = static_cast<uint16_t>(*done + n);
    }
    return dos_ok;
}

// The file lives only while a child runs and is read back and deleted
// before the program goes on: the system's cache holds it as well as the
// disk would, so nothing is forced out to the disk.
uint16_t swap_file_commit(uint16_t handle)
{
    (void)handle;
    return dos_ok;
}

void swap_file_discard(uint16_t handle, const char* name)
{
    unlink_if_same(handle, name);
    close(handle);
}

} // namespace platform
