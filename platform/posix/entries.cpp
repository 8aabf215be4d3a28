// Case-insensitive lookup of path components and DOS attributes. Only an
// exact name that does not exist is looked up ignoring case: first its usual
// spellings (the first of them in sort order that exists), and only when
// none exists by reading the directory, where of several entries that
// differ only in case the one that sorts first is taken, so the choice is
// stable.
#include "platform/posix/entries.h"
#include <dirent.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>
#include "platform/host.h"
#include "platform/posix/errors.h"

namespace platform::posix {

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
    struct stat dir_stat;
    const bool dir_known = stat(dir.empty() ? "." : dir.c_str(), &dir_stat) == 0;
    if (dir_known && known_missing(dir_stat, component)) return false;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    bool any = false;
    while (const dirent* e = readdir(d)) {
        if (!same_name(e->d_name, component.c_str())) continue;
        if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
        any = true;
    }
    closedir(d);
    if (!any && dir_known) note_missing(dir_stat, component);
    return any;
}

// The first usual spelling of component that dir holds.
bool find_usual_spelling(const std::string& dir, const std::string& component, std::string* found)
{
    for (const std::string& spelling : usual_spellings(component))
        if (entry_exists(dir + spelling)) {
            *found = spelling;
            return true;
        }
    return false;
}

char small(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char capital(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// A directory that holds no entry of a name, in any case.
struct Miss {
    dev_t device;
    ino_t inode;
    timespec changed;
    std::string name;   // in capitals
};
constexpr int kept_misses = 8;
Miss misses[kept_misses];
int next_miss = 0;

std::string in_capitals(const std::string& name)
{
    std::string out = name;
    for (char& c : out) c = capital(c);
    return out;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

bool same_letters(char a, char b) { return capital(a) == capital(b); }

bool known_missing(const struct stat& dir, const std::string& name)
{
    const std::string key = in_capitals(name);
    for (const Miss& m : misses)
        if (m.device == dir.st_dev && m.inode == dir.st_ino && same_time(m.changed, dir.st_mtim) && m.name == key)
            return true;
    return false;
}

bool settled_before(const struct stat& dir, time_t moment)
{
    return moment - dir.st_mtim.tv_sec >= 2;
}

// Only a directory unchanged for a while.
void note_missing(const struct stat& dir, const std::string& name)
{
    if (!settled_before(dir, time(nullptr))) return;
    misses[next_miss] = {dir.st_dev, dir.st_ino, dir.st_mtim, in_capitals(name)};
    next_miss = (next_miss + 1) % kept_misses;
}

std::vector<std::string> usual_spellings(const std::string& name)
{
    std::string smalls = name, capitals = name;
    for (char& c : smalls) c = small(c);
    for (char& c : capitals) c = capital(c);
    std::string first_capital = smalls;
    if (!first_capital.empty()) first_capital[0] = capital(first_capital[0]);
    std::vector<std::string> out;
    for (const std::string& s : {capitals, first_capital, smalls})
        if (s != name && (out.empty() || out.back() != s)) out.push_back(s);
    return out;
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
            else if (find_usual_spelling(path, part, &spelled) || find_ignoring_case(path, part, &spelled)) {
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

} // namespace platform::posix
