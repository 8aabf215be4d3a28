// Case-insensitive lookup of path components and DOS attributes. Only an
// exact name that does not exist is looked up ignoring case; of several
// entries that differ only in case, the one that sorts first is taken, so the
// choice is stable.
#include "platform/host/entries.h"
#include <dirent.h>
#include <cerrno>
#include <cstring>
#include <vector>
#include "platform/host.h"
#include "platform/host/errors.h"

namespace platform::host {

namespace {

bool entry_exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool same_name(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (!same_letters(*a, *b)) return false;
    return *a == *b;
}

// The entry of directory dir whose name equals component ignoring case.
bool find_ignoring_case(const std::string& dir, const std::string& component, std::string* found)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    bool any = false;
    while (const dirent* e = readdir(d)) {
        if (!same_name(e->d_name, component.c_str())) continue;
        if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

} // namespace

bool same_letters(char a, char b)
{
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    return fold(a) == fold(b);
}

ResolvedName resolve_name(const char* name)
{
    if (entry_exists(name)) return {name, true};

    std::vector<std::string> components;
    for (const char* p = name; *p;) {
        const size_t length = std::strcspn(p, "/");
        if (length > 0) components.emplace_back(p, length);
        p += length + std::strspn(p + length, "/");
    }
    // Keep the existing spelling of each component; from the first one that
    // is missing, the rest stays as given.
    std::string path = name[0] == '/' ? "/" : "";
    size_t found = 0;
    for (size_t i = 0; i < components.size(); ++i) {
        std::string part = components[i];
        if (found == i) {
            std::string spelled;
            if (entry_exists(path + part)) ++found;
            else if (find_ignoring_case(path, part, &spelled)) {
                part = spelled;
                ++found;
            }
        }
        path += part;
        if (i + 1 < components.size()) path += '/';
    }
    return {path, found + 1 >= components.size()};
}

uint16_t lookup_error(const ResolvedName& name, int error_number)
{
    if (error_number != ENOENT) return dos_error(error_number);
    return noted_error(error_number, name.parent_exists ? dos_file_not_found : dos_path_not_found);
}

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

uint8_t dos_attributes(const char* base_name, const struct stat& st)
{
    const bool dot_entry = std::strcmp(base_name, ".") == 0 || std::strcmp(base_name, "..") == 0;
    uint8_t attr = 0;
    if (read_only(st)) attr |= attr_read_only;
    if (base_name[0] == '.' && !dot_entry) attr |= attr_hidden;
    if (S_ISDIR(st.st_mode)) attr |= attr_directory;
    return attr;
}

} // namespace platform::host
