#include "packer/input_file.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

std::string cannot_read(const std::string& name, int error)
{
    return input_name(name) + ": cannot read: " + std::strerror(error);
}

bool regular_file(const std::string& name, int standard_fd, struct stat& st)
{
    const int status = name == "-" ? fstat(standard_fd, &st) : stat(name.c_str(), &st);
    return status == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string input_name(const std::string& name) { return name == "-" ? "standard input" : name; }

int open_input(const std::string& name, std::string& problem)
{
    const int fd = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) problem = cannot_read(name, errno);
    return fd;
}

std::string read_input(const std::string& name, size_t limit, std::vector<uint8_t>& bytes)
{
    std::string problem;
    const int fd = open_input(name, problem);
    if (fd < 0) return problem;
    bytes.clear();
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = cannot_read(name, errno);
        if (n <= 0) break;
        if (bytes.size() + static_cast<size_t>(n) > limit) {
            problem = input_name(name) + ": cannot read: more than " + std::to_string(limit) + " bytes";
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (fd != STDIN_FILENO) close(fd);
    return problem;
}

bool same_regular_file(const std::string& input, const std::string& output)
{
    struct stat in, out;
    return regular_file(input, STDIN_FILENO, in) && regular_file(output, STDOUT_FILENO, out) &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
