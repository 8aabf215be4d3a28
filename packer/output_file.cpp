#include "packer/output_file.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

bool read_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string write_file(const std::string& path, const std::vector<uint8_t>& bytes, bool executable)
{
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return path + ": cannot create: " + std::strerror(errno);
    const auto fail = [&](const char* what) {
        const std::string problem = path + ": cannot " + what + ": " + std::strerror(errno);
        close(fd);
        unlink(temp.c_str());
        return problem;
    };
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return fail("write");
        done += static_cast<size_t>(n);
    }
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, (executable ? 0777 : 0666) & ~mask) != 0) return fail("set the mode of");
    if (fsync(fd) != 0) return fail("write");
    if (close(fd) != 0) {
        unlink(temp.c_str());
        return path + ": cannot write: " + std::strerror(errno);
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        const std::string problem = path + ": cannot write: " + std::strerror(errno);
        unlink(temp.c_str());
        return problem;
    }
    return "";
}
