#include "platform/terminal/signals.h"
#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "platform/exit.h"
#include "platform/terminal/screen.h"

namespace platform::terminal {

namespace {

volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t ending_signal = 0;   // any other signal that ends the program
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;

// Signals that change the program's state: calls they interrupt restart.
constexpr int state_signals[] = {SIGTSTP, SIGCONT, SIGWINCH};
// Signals whose default ends the process: here they end the program through
// its exit steps. Calls they interrupt fail, so that no wait outlasts them
// (real-time signals are added at start).
constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGXCPU, SIGSTKFLT, SIGPWR,  SIGIO};
// A failed write says what these would have ended the process for.
constexpr int ignored_signals[] = {SIGPIPE, SIGXFSZ};
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};

sigset_t handled;   // every noted signal, blocked around the waits' checks
sigset_t unhandled; // every other signal

// For the fatal-signal restore, which may only use async-signal-safe calls.
termios fatal_mode;
char fatal_text[256];
size_t fatal_text_length = 0;
volatile sig_atomic_t fatal_armed = 0;   // a FatalRestore
alignas(16) char fatal_stack[64 * 1024];   // a stack overflow still restores

// Each noted signal also puts a byte into this pipe, which the waits watch:
// one that comes between a wait's check and its sleep ends the sleep at
// once, and no signal mask need be set around every wait. -1: no pipe, and
// the waits block the signals around the check instead.
int wake_pipe[2] = {-1, -1};

void note_signal(int sig)
{
    switch (sig) {
    case SIGINT: interrupted = 1; break;
    case SIGTSTP: stop_requested = 1; break;
    case SIGCONT: continued = 1; break;
    case SIGWINCH: resized = 1; break;
    default: ending_signal = sig; break;
    }
    const int saved = errno;
    if (wake_pipe[1] >= 0 && write(wake_pipe[1], "", 1) < 0) {}   // a full pipe wakes the wait already
    errno = saved;
}

void restore_and_die(int sig)
{
    if (fatal_armed != static_cast<int>(FatalRestore::none)) tcsetattr(STDIN_FILENO, TCSANOW, &fatal_mode);
    if (fatal_armed == static_cast<int>(FatalRestore::mode_and_screen) &&
        write(STDOUT_FILENO, fatal_text, fatal_text_length) < 0) {}
    raise(sig);   // the handler was reset: the default action ends the process
}

void set_handler(int sig, void (*handler)(int), int flags)
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Ctrl+Z: the terminal as the shell had it, stop, and on SIGCONT take it
// again, or go back to the shell view where it stopped.
void stop_program()
{
    const bool shell_view = screen_in_shell_view();
    screen_leave();
    set_handler(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);
    set_handler(SIGTSTP, note_signal, SA_RESTART);
    continued = 0;
    resized = 0;
    if (shell_view) screen_shell_view();
    else screen_return();
}

} // namespace

bool anything_noted()
{
    return interrupted || ending_signal || stop_requested || continued || resized;
}

void install_signal_handlers()
{
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    sigemptyset(&handled);
    for (int sig : state_signals) {
        set_handler(sig, note_signal, SA_RESTART);
        sigaddset(&handled, sig);
    }
    for (int sig : ending_signals) {
        set_handler(sig, note_signal, 0);
        sigaddset(&handled, sig);
    }
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
        set_handler(sig, note_signal, 0);
        sigaddset(&handled, sig);
    }
    for (int sig : ignored_signals) set_handler(sig, SIG_IGN, 0);
    sigfillset(&unhandled);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&handled, sig)) sigdelset(&unhandled, sig);
    stack_t alt;
    alt.ss_sp = fatal_stack;
    alt.ss_size = sizeof fatal_stack;
    alt.ss_flags = 0;
    sigaltstack(&alt, nullptr);
    for (int sig : fatal_signals) set_handler(sig, restore_and_die, SA_RESETHAND | SA_ONSTACK);
}

int noted_ending_signal() { return interrupted ? SIGINT : ending_signal; }

namespace {

// The exit steps restore the terminal; should it take no output, SIGALRM
// (an ending signal) ends that wait after a while, so the program still ends.
[[noreturn]] void end_on_signal(uint8_t code)
{
    constexpr unsigned most_exit_seconds = 2;
    alarm(most_exit_seconds);
    exit_program(code);
}

} // namespace

void act_on_signals()
{
    if (interrupted) {
        interrupted = 0;
        end_on_signal(interrupt_exit_code);
    }
    if (ending_signal) {
        const int sig = ending_signal;
        ending_signal = 0;
        end_on_signal(static_cast<uint8_t>(signal_exit_base + sig));
    }
    if (!screen_in_program_mode()) return;   // a child has the terminal; taking it back repaints
    if (stop_requested) {
        stop_requested = 0;
        stop_program();
    }
    if (continued || resized) {
        continued = 0;
        resized = 0;
        screen_resize();
    }
}

namespace {

bool wait_with_mask(bool watch_input, int timeout_ms)
{
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &handled, &before);
    // Blocked from the check to the sleep, delivered inside it: none is missed.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (!anything_noted()) {
        sigset_t during;
        sigandset(&during, &before, &unhandled);
        timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
        if (ppoll(watch_input ? &input : nullptr, watch_input ? 1 : 0, timeout_ms < 0 ? nullptr : &limit, &during) <= 0)
            input.revents = 0;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return watch_input && input.revents != 0;
}

} // namespace

bool wait_for_event(bool watch_input, int timeout_ms)
{
    if (wake_pipe[0] < 0) return wait_with_mask(watch_input, timeout_ms);
    if (anything_noted()) return false;
    pollfd watched[2] = {{wake_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(watched, watch_input ? 2 : 1, timeout_ms) <= 0) return false;
    if (watched[0].revents != 0) {
        char bytes[64];
        while (read(wake_pipe[0], bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {}
    }
    return watch_input && watched[1].revents != 0;
}

void child_owns_terminal(bool yes)
{
    set_handler(SIGTSTP, yes ? SIG_DFL : note_signal, yes ? 0 : SA_RESTART);
    if (!yes) stop_requested = 0;
}

void prepare_fatal_restore(const termios& mode, const char* text)
{
    fatal_mode = mode;
    fatal_text_length = std::strlen(text);
    if (fatal_text_length >= sizeof fatal_text) fatal_text_length = sizeof fatal_text - 1;
    std::memcpy(fatal_text, text, fatal_text_length);
}

void arm_fatal_restore(FatalRestore what) { fatal_armed = static_cast<int>(what); }

} // namespace platform::terminal
