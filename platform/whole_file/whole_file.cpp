#include "platform/whole_file/whole_file.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace platform::whole_file {

namespace {

std::string folder_of(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

bool write_all(int fd, const char* bytes, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string place_of(const std::string& path)
{
    std::string place = path;
    // As many links as the system follows in one name.
    for (int links = 0; links < 40; ++links) {
        struct stat st;
        if (lstat(place.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return place;
        char target[PATH_MAX];
        const ssize_t n = readlink(place.c_str(), target, sizeof target - 1);
        if (n <= 0) return place;
        const std::string next(target, static_cast<size_t>(n));
        place = next[0] == '/' ? next : folder_of(place) + next;
    }
    return path;
}

int open_unnamed(const std::string& place)
{
    const std::string dir = folder_of(place);
    return open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool name_unnamed(int fd, const std::string& place, std::string& name)
{
    const std::string from = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = place + "." + std::to_string(getpid()) + "." + std::to_string(attempt);
        if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool replace_file(const std::string& path, const char* bytes, size_t size)
{
    const std::string place = place_of(path);
    struct stat st;
    if (stat(place.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    std::string temp_name;
    int fd = open_unnamed(place);
    if (fd < 0) {
        temp_name = place + ".XXXXXX";
        fd = mkostemp(temp_name.data(), O_CLOEXEC);
        if (fd < 0) return false;
    }
    bool done = write_all(fd, bytes, size) && fsync(fd) == 0;
    if (done && temp_name.empty() && !name_unnamed(fd, place, temp_name)) {
        temp_name.clear();
        done = false;
    }
    close(fd);
    done = done && rename(temp_name.c_str(), place.c_str()) == 0;
    if (!done && !temp_name.empty()) unlink(temp_name.c_str());
    return done;
}

} // namespace platform::whole_file
