// Names the user types: "~/" at the start is the home folder, from HOME or,
// without it, from the user database, as a shell would take it. A field
// holds code page 437; the name is UTF-8, as the system's names are.
#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "common/text/cp437.h"
#include "common/text/hosted/utf8_string.h"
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
    std::string result = home != nullptr ? home : "";
    for (const char* p = home != nullptr ? typed + 1 : typed; *p != 0; ++p) {   // from the "/"
        const uint8_t byte = static_cast<uint8_t>(*p);
        if (byte < 0x80) result += *p;
        else append_utf8(result, cp437_unicode[byte]);
    }
    if (result.size() + 1 > capacity) return false;
    std::memcpy(name, result.c_str(), result.size() + 1);
    return true;
}

} // namespace platform
