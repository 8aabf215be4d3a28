/*
 * Runs a printout's command as a child process fed through a pipe. Starting it leaves the pipe's
 * write end and the child's id in the caller's PrinterCommand. The bytes are written to that end
 * until finishing closes it, reaps the child and turns its exit status into a DOS code. Each
 * successful start needs one finish.
 */
#include "platform/posix/printer_command.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include "platform/frontend.h"
#include "platform/host.h"
#include "platform/posix/child_start.h"
#include "platform/posix/errors.h"

extern char** environ;

namespace platform::posix {

std::vector<std::string> printer_command_words(const char* setting)
{
    return blank_words(setting + 1);
}

uint16_t start_printer_command(const std::vector<std::string>& words, PrinterCommand& command)
{
    int ends[2];
    // Close-on-exec keeps the child from inheriting the write end, with which it would never see
    // the end of its input. The copy made on its standard input does not carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) return dos_error(errno);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    set_child_signals(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const std::vector<char*> argv = argument_vector(words);
    const int error_number = posix_spawnp(&command.child, argv[0], &files, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    ::close(ends[0]);
    // posix_spawnp returns its error instead of setting errno. child goes back to -1 because
    // printer_close takes 0 or more as a running command.
    if (error_number != 0) {
        ::close(ends[1]);
        command.child = -1;
        return dos_error(error_number);
    }
    // Our end alone is non-blocking: a command that reads slowly is a busy
    // printer, never a viewer that hangs.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    command.input = ends[1];
    return dos_ok;
}

uint16_t finish_printer_command(PrinterCommand& command)
{
    ::close(command.input);
    command.input = -1;
    int status = 0;
    for (;;) {
        if (waitpid(command.child, &status, WUNTRACED) < 0) {
            if (errno == EINTR && frontend::ending_signal() == 0) continue;
            // With no status to read, -1 stands in: it does not count as a normal exit, so the
            // result is dos_write_fault.
            status = -1;
            break;
        }
        // A command stopped for the terminal, which is not its to take,
        // would never end: it is ended.
        if (!WIFSTOPPED(status)) break;
        // The loop goes round again to reap the killed child.
        kill(command.child, SIGKILL);
    }
    command.child = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? uint16_t{dos_ok} : uint16_t{dos_write_fault};
}

} // namespace platform::posix
