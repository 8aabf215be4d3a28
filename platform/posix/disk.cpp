// Free disk space. There are no drive letters here: every drive number,
// the current drive (0) included, means the file system of the current
// directory. The figure is cut to 2 GB - 1, as DOS reports it, so that it
// never reads as -1 (an invalid drive) to a caller that takes it as signed.
#include <sys/statvfs.h>
#include "platform/host.h"

namespace platform {

uint32_t disk_free(uint8_t)
{
    constexpr uint64_t most = 0x7FFFFFFF;
    struct statvfs fs;
    if (statvfs(".", &fs) != 0) return 0;
    const uint64_t bytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    return static_cast<uint32_t>(bytes < most ? bytes : most);
}

} // namespace platform
