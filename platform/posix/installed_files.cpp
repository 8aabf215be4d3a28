// The terminal target's installed files: the data folder beside the
// programs' folder as installed (bin/../share/bookview), the program's own
// folder, then the data folder of the prefix the build was made for.
#include "platform/data_files.h"
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/host.h"
#include "platform/posix/installed_files.h"

namespace platform {

namespace posix {

InstalledPlaces installed_places = {{BOOKVIEW_BIN_TO_DATA, ".", BOOKVIEW_DATA_DIR}, 3};

} // namespace posix

namespace {

bool readable_file(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, R_OK) == 0;
}

} // namespace

bool installed_file(const char* name, char* buffer, uint16_t capacity)
{
    char own[PATH_MAX];
    if (own_program_path(own, sizeof own) != dos_ok) own[0] = 0;
    std::string own_dir = own;
    own_dir.erase(own_dir.rfind('/') + 1);
    for (int i = 0; i < posix::installed_places.count; ++i) {
        const std::string place = posix::installed_places.folders[i];
        if (place.empty() || (place[0] != '/' && own_dir.empty())) continue;
        const std::string path = (place[0] == '/' ? place : own_dir + place) + "/" + name;
        char real[PATH_MAX];
        // The shortest spelling, without "..", to fit the engine's field.
        if (realpath(path.c_str(), real) == nullptr || !readable_file(real)) continue;
        if (std::strlen(real) >= capacity) continue;
        std::strcpy(buffer, real);
        return true;
    }
    return false;
}

} // namespace platform
