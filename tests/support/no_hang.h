// For operations that must never block: the check runs in a child process,
// so one that hangs fails its test instead of holding the test run.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

// True when check returned true in a child process within the time.
inline bool returns_true_in_time(const std::function<bool()>& check, int seconds = 10)
{
    const pid_t child = fork();
    if (child == 0) _exit(check() ? 0 : 1);
    for (int waited_ms = 0; waited_ms < seconds * 1000; waited_ms += 10) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
}
