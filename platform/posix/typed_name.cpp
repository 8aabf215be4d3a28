// Names the user types: "~/" at the start is the home folder, from HOME or,
// without it, from the user database, as a shell would take it.
#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include "platform/host.h"
#include "platform/posix/home_folder.h"

namespace platform {

const char* posix::home_folder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != 0) return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr ? user->pw_dir : nullptr;
}

bool typed_file_name(const char* typed, char* name, uint16_t capacity)
{
    const char* home = std::strncmp(typed, "~/", 2) == 0 ? posix::home_folder() : nullptr;
    const char* rest = home != nullptr ? typed + 1 : typed;   // from the "/"
    const size_t home_length = home != nullptr ? std::strlen(home) : 0;
    const size_t rest_length = std::strlen(rest);
    if (home_length + rest_length + 1 > capacity) return false;
    if (home_length > 0) std::memcpy(name, home, home_length);
    std::memcpy(name + home_length, rest, rest_length + 1);
    return true;
}

} // namespace platform
