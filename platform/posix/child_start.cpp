/*
 * Turns a line into words and words into an argv for posix_spawn, and sets the spawn attributes'
 * signal handling.
 */
#include "platform/posix/child_start.h"
#include <signal.h>

namespace platform::posix {

std::vector<std::string> blank_words(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = line.find_first_not_of(" \t");
    while (at != std::string::npos) {
        const size_t end = line.find_first_of(" \t", at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // After the last word end may be npos; a search from there finds nothing, which ends the
        // loop.
        at = line.find_first_not_of(" \t", end);
    }
    return words;
}

std::vector<char*> argument_vector(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    // These pointers hold only while words lives unchanged.
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void set_child_signals(posix_spawnattr_t* attr, short flags)
{
    sigset_t defaults, none;
    sigfillset(&defaults);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(attr, &defaults);
    posix_spawnattr_setsigmask(attr, &none);
    // posix_spawn applies the two sets only when their flags are given.
    posix_spawnattr_setflags(attr, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

} // namespace platform::posix
