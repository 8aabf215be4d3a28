#include "platform/posix/state_storage.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/posix/home_folder.h"
#include "platform/whole_file/whole_file.h"

namespace platform::state {

namespace {

// The file's text, read or to be written; one byte more than a state file
// can have tells a file that is too large.
char text[max_state_bytes + 1];

// Every folder of the path down to the last "/", made where missing.
bool make_folders(const char* path)
{
    char folder[PATH_MAX];
    if (std::strlen(path) >= sizeof folder) return false;
    std::strcpy(folder, path);
    for (char* slash = std::strchr(folder + 1, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        *slash = 0;
        const bool made = mkdir(folder, 0700) == 0 || errno == EEXIST;
        *slash = '/';
        if (!made) return false;
    }
    return true;
}

// Up to the whole of text; how much.
size_t read_some(int fd)
{
    size_t done = 0;
    while (done < sizeof text) {
        const ssize_t n = read(fd, text + done, sizeof text - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

} // namespace

bool state_path(char* path)
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    int n;
    if (xdg != nullptr && xdg[0] == '/') {
        n = std::snprintf(path, PATH_MAX, "%s/bookview/state", xdg);
    } else {
        const char* home = posix::home_folder();
        n = home == nullptr || home[0] == 0 ? 0 : std::snprintf(path, PATH_MAX, "%s/.local/state/bookview/state", home);
    }
    if (n > 0 && n < PATH_MAX) return true;
    path[0] = 0;
    return false;
}

void read_state_file(const char* path, StateRecords& records)
{
    size_t length = 0;
    const int fd = path[0] == 0 ? -1 : open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= max_state_bytes)
            length = read_some(fd);
        close(fd);
    }
    parse_state(text, length, records);
}

bool write_state_file(const char* path, const StateRecords& records)
{
    if (path[0] == 0 || !make_folders(path)) return false;
    return whole_file::replace_file(path, text, format_state(records, text));
}

} // namespace platform::state
