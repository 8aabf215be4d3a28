// The programs of a directory for a menu of them: the directory search for
// every name but directories, kept to the regular files that the user may
// execute and the other files named "*.exe" in any case.
#include <strings.h>
#include <sys/stat.h>
#include <cstring>
#include <map>
#include <string>
#include "platform/exec.h"

namespace platform {

namespace {

std::map<int32_t, std::string> search_dirs;   // the directory of each program search

bool named_exe(const char* name)
{
    const size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".exe") == 0;
}

bool is_program(const std::string& dir, const char* name)
{
    const std::string path = dir + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return file_is_executable(path.c_str()) || named_exe(name);
}

// Goes on from a search result to the first program; a search that ends
// forgets its directory.
uint16_t next_program(FindData* found, uint16_t result, const std::string& dir)
{
    const int32_t search = found->search;
    while (result == dos_ok && !is_program(dir, found->name)) result = find_next(found);
    if (result == dos_ok) {
        search_dirs[found->search] = dir;
    } else {
        search_dirs.erase(search);
    }
    return result;
}

} // namespace

uint16_t find_first_program(const char* dir, FindData* found)
{
    const std::string mask = std::string(dir) + "*.*";
    const uint16_t result = find_first(mask.c_str(), attr_read_only | attr_hidden | attr_system, found);
    return next_program(found, result, dir);
}

uint16_t find_next_program(FindData* found)
{
    const auto known = search_dirs.find(found->search);
    if (known == search_dirs.end()) return dos_no_more_files;
    const std::string dir = known->second;
    return next_program(found, find_next(found), dir);
}

void find_close_program(FindData* found)
{
    search_dirs.erase(found->search);
    find_close(found);
}

} // namespace platform
