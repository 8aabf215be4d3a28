#include "packer/output_file.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "platform/whole_file/whole_file.h"

namespace {

std::string cannot(const char* what, const std::string& path, int error)
{
    return output_name(path) + ": cannot " + what + ": " + std::strerror(error);
}

bool write_all(int fd, const std::vector<uint8_t>& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A device, a FIFO or standard output: the bytes go straight to it.
std::string write_in_place(const std::string& path, int fd, const std::vector<uint8_t>& bytes)
{
    if (fd < 0) return cannot("write", path, errno);
    const bool written = write_all(fd, bytes);
    const int error = errno;
    const bool closed = close(fd) == 0;
    if (!written) return cannot("write", path, error);
    return closed ? "" : cannot("write", path, errno);
}

// The mode of the new file: the replaced file's, with execute bits where it
// may be read when a program is written; else what a new file gets.
mode_t mode_for(const struct stat* replaced, bool executable)
{
    if (replaced != nullptr) {
        const mode_t mode = replaced->st_mode & 07777;
        return executable ? mode | (mode & 0444) >> 2 : mode;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return (executable ? 0777 : 0666) & ~mask;
}

// A file system without unnamed files gets a named temporary file, which
// every signal that would end the program removes before it does; a signal
// ignored stays ignored (SIGXFSZ: a write past the size limit fails).
char temp_name[PATH_MAX];
struct sigaction handlers_before[NSIG];

// Every signal whose default action ends the process, but SIGKILL, which
// cannot be caught: these, then the real-time ones.
constexpr int ending_signals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

template <typename Each>
void for_each_ending_signal(Each each)
{
    for (const int sig : ending_signals) each(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

void remove_temp_and_die(int sig)
{
    unlink(temp_name);
    signal(sig, SIG_DFL);
    raise(sig);
}

int named_temp(const std::string& place)
{
    const std::string pattern = place + ".XXXXXX";
    if (pattern.size() >= sizeof temp_name) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::strcpy(temp_name, pattern.c_str());
    struct sigaction removing {};
    removing.sa_handler = remove_temp_and_die;
    for_each_ending_signal([&](int sig) {
        sigaction(sig, nullptr, &handlers_before[sig]);
        if (handlers_before[sig].sa_handler != SIG_IGN) sigaction(sig, &removing, nullptr);
    });
    return mkstemp(temp_name);
}

void forget_temp(bool named)
{
    if (!named) return;
    for_each_ending_signal([](int sig) { sigaction(sig, &handlers_before[sig], nullptr); });
}

// Gives the unnamed file a free name beside its place, kept where the
// signals find it.
bool link_unnamed(int fd, const std::string& place)
{
    std::string name;
    if (!platform::whole_file::name_unnamed(fd, place, name)) return false;
    std::strcpy(temp_name, name.c_str());
    return true;
}

std::string replace_whole(const std::string& path, const std::string& place, const struct stat* replaced,
                          const std::vector<uint8_t>& bytes, bool executable)
{
    int fd = platform::whole_file::open_unnamed(place);
    const bool unnamed = fd >= 0;
    if (!unnamed) fd = named_temp(place);
    if (fd < 0) return cannot("create", path, errno);
    const auto fail = [&](const char* what) {
        const std::string problem = cannot(what, path, errno);
        close(fd);
        if (!unnamed) unlink(temp_name);
        forget_temp(!unnamed);
        return problem;
    };
    if (!write_all(fd, bytes)) return fail("write");
    if (fchmod(fd, mode_for(replaced, executable)) != 0) return fail("set the mode of");
    if (fsync(fd) != 0) return fail("write");
    // From here on a signal must not come between naming the file and
    // renaming it into place.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    std::string problem;
    if (unnamed && !link_unnamed(fd, place)) problem = cannot("write", path, errno);
    else if (rename(temp_name, place.c_str()) != 0) {
        problem = cannot("write", path, errno);
        unlink(temp_name);
    }
    if (close(fd) != 0 && problem.empty()) problem = cannot("write", path, errno);
    forget_temp(!unnamed);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return problem;
}

} // namespace

std::string output_name(const std::string& path) { return path == "-" ? "standard output" : path; }

std::string write_output(const std::string& path, const std::vector<uint8_t>& bytes, bool executable)
{
    if (path == "-") return write_in_place(path, STDOUT_FILENO, bytes);
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    const int stat_error = errno;
    // A link that leads to no file is refused, not replaced nor written
    // through: which file it should make is the user's to say.
    if (!exists && lstat(path.c_str(), &st) == 0)
        return stat_error == ENOENT ? output_name(path) + ": cannot write: it is a symbolic link to a missing file"
                                    : cannot("write", path, stat_error);
    if (exists && S_ISDIR(st.st_mode)) return cannot("write", path, EISDIR);
    if (exists && !S_ISREG(st.st_mode))
        return write_in_place(path, open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY), bytes);
    // A link to a regular file: the file it leads to is replaced, not the link.
    char resolved[PATH_MAX];
    const std::string place = exists && realpath(path.c_str(), resolved) ? resolved : path;
    return replace_whole(path, place, exists ? &st : nullptr, bytes, executable);
}
