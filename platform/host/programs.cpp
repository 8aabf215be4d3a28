// The programs of a directory for a menu of them: regular files that the
// user may execute, and any other file named "*.exe" in any case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include "platform/exec.h"

namespace platform {

namespace {

struct ProgramSearch {
    DIR* dir = nullptr;
    std::string path;   // the directory, "" or ending in "/"
};
constexpr int max_searches = 4;
ProgramSearch searches[max_searches];

bool named_exe(const char* name)
{
    const size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".exe") == 0;
}

bool is_program(const std::string& path, const char* name, struct stat& st)
{
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) || named_exe(name);
}

uint16_t next_program(ProgramSearch& search, FindData* found)
{
    while (const dirent* entry = readdir(search.dir)) {
        struct stat st;
        if (!is_program(search.path + entry->d_name, entry->d_name, st)) continue;
        std::strncpy(found->name, entry->d_name, sizeof found->name - 1);
        found->name[sizeof found->name - 1] = 0;
        found->attr = attr_archive;
        found->size = static_cast<uint32_t>(st.st_size);
        return dos_ok;
    }
    return dos_no_more_files;
}

} // namespace

uint16_t find_first_program(const char* dir, FindData* found)
{
    found->search = -1;
    int slot = 0;
    while (slot < max_searches && searches[slot].dir != nullptr) ++slot;
    if (slot == max_searches) return dos_too_many_open;
    DIR* d = opendir(dir[0] != 0 ? dir : ".");
    if (d == nullptr) return dos_path_not_found;
    searches[slot].dir = d;
    searches[slot].path = dir;
    found->search = slot;
    return next_program(searches[slot], found);
}

uint16_t find_next_program(FindData* found)
{
    if (found->search < 0 || found->search >= max_searches || searches[found->search].dir == nullptr)
        return dos_no_more_files;
    return next_program(searches[found->search], found);
}

void find_close_program(FindData* found)
{
    if (found->search < 0 || found->search >= max_searches) return;
    ProgramSearch& search = searches[found->search];
    if (search.dir != nullptr) closedir(search.dir);
    search = ProgramSearch{};
    found->search = -1;
}

} // namespace platform
