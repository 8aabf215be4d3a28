#include "platform/posix/state_storage.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include "platform/posix/home_folder.h"
#include "platform/whole_file/whole_file.h"

namespace platform::state {

namespace {

// Every folder of the path down to the last "/", made where missing.
bool make_folders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// At most limit + 1 bytes: one more tells a file that is too large.
std::string read_some(int fd, size_t limit)
{
    std::string text(limit + 1, '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    text.resize(done);
    return text;
}

} // namespace

std::string state_path()
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = posix::home_folder();
        if (home == nullptr || home[0] == 0) return "";
        base = std::string(home) + "/.local/state";
    }
    return base + "/bookview/state";
}

StateRecords read_state_file(const std::string& path)
{
    StateRecords records;
    if (path.empty()) return records;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return records;
    struct stat st;
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= max_state_bytes)
        text = read_some(fd, max_state_bytes);
    close(fd);
    parse_state(text, records);
    return records;
}

bool write_state_file(const std::string& path, const StateRecords& records)
{
    return !path.empty() && make_folders(path) && whole_file::replace_file(path, format_state(records));
}

} // namespace platform::state
