// Preloaded into bookpack by its tests: directories refuse unnamed files,
// as some file systems do, so the output takes the way of a named
// temporary file; and the program stops itself (SIGSTOP) when it makes the
// file's contents durable, while that file exists, for the test to send it
// a signal there.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>

namespace {

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int open_refusing_unnamed(const char* which, const char* path, int flags, va_list rest)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
    return next<int (*)(const char*, int, ...)>(which)(path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = open_refusing_unnamed("open", path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = open_refusing_unnamed("open64", path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int fsync(int fd)
{
    raise(SIGSTOP);
    return next<int (*)(int)>("fsync")(fd);
}
