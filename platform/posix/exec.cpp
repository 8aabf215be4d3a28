// Starting a program: posix_spawn, never a shell. The argument string is cut
// to the 126 characters of a DOS command tail and split into words on blanks
// (spaces and tabs); argv[0] is the program's path, found like any file name
// (case ignored when there is no exact match); the environment is inherited
// and no descriptor of ours reaches the child (all are close-on-exec). The
// terminal is handed to the child and taken back; while the child runs the
// parent ignores SIGINT and SIGQUIT and passes on a signal that ends it
// (waiting for the child to end, but for SIGHUP: the terminal is gone), and
// the child starts with every signal at its default and none blocked.
//
// The result is 0 when the program ran, whatever its exit status or the
// signal that ended it, else a DOS error code:
//
//   program missing (ENOENT)                        2  file not found
//   a directory of the path missing (ENOTDIR, ...)  3  path not found
//   too many open files (EMFILE, ENFILE)            4
//   a directory, not a regular file, no execute
//   permission (EACCES, EPERM, ETXTBSY)             5  access denied
//   no memory or no process left (ENOMEM, EAGAIN)   8  not enough memory
//   not a program the system can run (ENOEXEC), or
//   a script whose interpreter is missing           11 invalid format
//   anything else: as for files (errors.cpp), access denied when unlisted
//
// The program is checked before the start (exists, regular, executable), so
// a missing or unusable file is an error even where a failed start would
// only show as a child ending with status 127.
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include "platform/exec.h"
#include "platform/frontend.h"
#include "platform/host.h"
#include "platform/posix/child_start.h"
#include "platform/posix/entries.h"
#include "platform/posix/errors.h"

extern char** environ;

namespace platform {

namespace {

constexpr size_t command_tail_length = 126;

std::vector<std::string> argument_words(const char* arguments)
{
    return posix::blank_words(std::string(arguments, strnlen(arguments, command_tail_length)));
}

uint16_t check_program(const posix::ResolvedName& program)
{
    struct stat st;
    if (stat(program.path.c_str(), &st) != 0) return posix::lookup_error(program, errno);
    if (!S_ISREG(st.st_mode) || access(program.path.c_str(), X_OK) != 0) return dos_access_denied;
    return dos_ok;
}

// The program file was there a moment ago: a missing file now is the
// interpreter a script names.
uint16_t spawn_error(int error_number)
{
    if (error_number == ENOENT) return dos_bad_format;
    return posix::dos_error(error_number);
}

// Spawns the program and waits for it to end; the error number of a start
// that failed, else 0.
int spawn_and_wait(const std::string& path, const std::vector<std::string>& words)
{
    std::vector<std::string> program_and_words{path};
    program_and_words.insert(program_and_words.end(), words.begin(), words.end());
    std::vector<char*> argv = posix::argument_vector(program_and_words);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix::set_child_signals(&attr);
    pid_t child;
    const int error_number = posix_spawn(&child, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (error_number != 0) return error_number;
    // A signal that ends the program goes on to the child first, and the
    // program ends once the child has. The terminal closing (SIGHUP) is
    // passed on too, but not waited out: the user's terminal is gone, and a
    // child that ignores the hangup runs on without it, left to the system.
    int status, passed_on = 0;
    do {
        const int sig = frontend::ending_signal();
        if (sig != 0 && sig != passed_on) kill(child, sig);
        passed_on = sig;
        if (sig == SIGHUP) break;
    } while (waitpid(child, &status, 0) < 0 && errno == EINTR);
    return 0;
}

} // namespace

bool file_is_executable(const char* name)
{
    return check_program(posix::resolve_name(name)) == dos_ok;
}

uint16_t exec_program(const char* path, const char* arguments)
{
    const posix::ResolvedName program = posix::resolve_name(path);
    if (const uint16_t error = check_program(program)) return error;
    const std::vector<std::string> words = argument_words(arguments);

    // Signals are ignored before the terminal goes back to its own mode, in
    // which Ctrl+C and Ctrl+\ reach the whole process group, and heeded again
    // only once the program has it back.
    struct sigaction ignore {}, old_int, old_quit;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    frontend::release_terminal();
    const int error_number = spawn_and_wait(program.path, words);
    frontend::reclaim_terminal();
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (error_number != 0) return spawn_error(error_number);
    return dos_ok;
}

} // namespace platform
