// The book runs in bookpack's process group, so the terminal's signals
// reach both: Ctrl+C and Ctrl+\ are the book's to take (bookpack outlives
// them), and Ctrl+Z is the book's too: bookpack stops only once the book has
// stopped (it first gives the terminal back), so that the shell, which sees
// bookpack alone as its job, takes the terminal only then; the shell's fg
// continues them both. SIGTERM and SIGHUP are passed on to the book. Every
// way out removes the temporary folder, and a signal that ends bookpack
// before the book starts removes it in the handler.
#include "packer/book_run.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr int passed_on[] = {SIGTERM, SIGHUP};
constexpr int ending[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The handler's view: static, as only async-signal-safe calls may use it.
char folder[4096];
char program_path[4096 + 16];
volatile pid_t child = 0;

void remove_temporary()
{
    if (program_path[0] != 0) unlink(program_path);
    if (folder[0] != 0) rmdir(folder);
    program_path[0] = folder[0] = 0;
}

void on_signal(int sig)
{
    if (child > 0) {
        for (int s : passed_on)
            if (s == sig) kill(child, sig);
        return;
    }
    remove_temporary();
    _exit(128 + sig);
}

void set_handler(int sig, void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void handle_signals(void (*handler)(int))
{
    for (int sig : ending) set_handler(sig, handler);
    set_handler(SIGTSTP, handler == SIG_DFL ? SIG_DFL : SIG_IGN);
}

// The book has stopped: so does bookpack, as a Ctrl+Z would stop it.
void stop_with_the_book()
{
    set_handler(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    set_handler(SIGTSTP, SIG_IGN);
}

sigset_t ending_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ending) sigaddset(&set, sig);
    return set;
}

std::string write_program(const std::vector<uint8_t>& program, const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/bookpack-XXXXXX";
    if (pattern.size() >= sizeof folder) return "TMPDIR is too long";
    std::memcpy(folder, pattern.c_str(), pattern.size() + 1);
    const sigset_t set = ending_set();
    sigset_t old;
    // Made and named in one step that no signal cuts.
    sigprocmask(SIG_BLOCK, &set, &old);
    const bool made = mkdtemp(folder) != nullptr;
    const int error = errno;
    if (made) std::snprintf(program_path, sizeof program_path, "%s/%s", folder, name.c_str());
    else folder[0] = 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (!made) return pattern.substr(0, pattern.rfind('/')) + ": cannot make a temporary folder: " + std::strerror(error);
    const int fd = open(program_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (fd < 0) return std::string(program_path) + ": cannot write: " + std::strerror(errno);
    size_t done = 0;
    while (done < program.size()) {
        const ssize_t n = write(fd, program.data() + done, program.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string problem = std::string(program_path) + ": cannot write: " + std::strerror(errno);
            close(fd);
            return problem;
        }
        done += static_cast<size_t>(n);
    }
    // Closed before the start: a file open for writing cannot be run.
    return close(fd) == 0 ? "" : std::string(program_path) + ": cannot write: " + std::strerror(errno);
}

// Starts the book with every signal at its default and none blocked; the
// signals that would reach bookpack are held until the child is known.
int start(const std::string& name, const std::vector<std::string>& arguments, std::string& problem)
{
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults = ending_set(), none;
    sigaddset(&defaults, SIGTSTP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const sigset_t set = ending_set();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program_path, nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (error == 0) child = pid;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (error != 0) {
        problem = std::string(program_path) + ": cannot run the book: " + std::strerror(error);
        return 1;
    }
    int status = 0;
    for (;;) {
        const pid_t waited = waitpid(pid, &status, WUNTRACED);
        if (waited < 0 && errno == EINTR) continue;
        if (waited < 0 || !WIFSTOPPED(status)) break;
        stop_with_the_book();
    }
    child = 0;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

int run_book(const std::vector<uint8_t>& program, const std::string& name,
             const std::vector<std::string>& arguments, std::string& problem)
{
    handle_signals(on_signal);
    problem = write_program(program, name);
    const int code = problem.empty() ? start(name, arguments, problem) : 1;
    remove_temporary();
    handle_signals(SIG_DFL);
    return code;
}
