// Directory search with DOS wildcards. The directory part of the mask is
// resolved like a file name (case ignored when there is no exact match); the
// last part holds the wildcards: "*" any run of characters, "?" exactly one,
// letters compared without case. A mask ending in ".*" also finds names
// without a dot, so "*.*" finds every name, as DOS users expect.
//
// Which entries are found, as on DOS: normal files always, directories only
// when attr has the directory bit, hidden (dot) names only when it has the
// hidden bit. "." and ".." are directories: found only when directories are
// asked for. There are no system files or volume labels to find.
//
// A mask without wildcards names one entry: its spelling as given and its
// usual spellings are looked for first, and the directory is read only when
// none of them is there (and it is not known to hold no such name).
//
// A search lives in a small table of open directories; FindData.search holds
// its slot and a serial number. DOS keeps a search's state in the caller's
// record and never needs it closed, so a program may abandon a search: when
// the table is full, the oldest search is closed and its slot reused, and a
// later find_next on the abandoned search finds no more files.
#include <dirent.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "platform/host.h"
#include "platform/posix/entries.h"
#include "platform/posix/errors.h"
#include "platform/posix/remembered.h"

namespace platform {

namespace {

constexpr int max_searches = 8;
constexpr int slot_bits = 4;
constexpr int32_t last_serial = 1 << 26;

struct Search {
    DIR* dir;
    std::string pattern;
    uint8_t attr;
    int32_t serial;
};
Search searches[max_searches];
int32_t next_serial = 1;

bool has_wildcards(const std::string& pattern) { return pattern.find_first_of("*?") != std::string::npos; }

bool wildcard_match(const char* pattern, const char* name)
{
    const char* star = nullptr;   // the last "*" seen, to retry from
    const char* retry = nullptr;  // where the name resumes after it
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            retry = name;
        } else if (*pattern && (*pattern == '?' || posix::same_letters(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++retry;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

bool mask_matches(const std::string& pattern, const char* name)
{
    if (wildcard_match(pattern.c_str(), name)) return true;
    const size_t n = pattern.size();
    const bool any_extension = n >= 2 && pattern.compare(n - 2, 2, ".*") == 0;
    return any_extension && std::strchr(name, '.') == nullptr
        && wildcard_match(pattern.substr(0, n - 2).c_str(), name);
}

bool wanted(uint8_t entry_attr, uint8_t asked)
{
    if ((entry_attr & attr_directory) && !(asked & attr_directory)) return false;
    if ((entry_attr & attr_hidden) && !(asked & attr_hidden)) return false;
    return true;
}

Search* search_of(const FindData* found)
{
    if (found == nullptr || found->search < 0) return nullptr;
    const int slot = found->search & ((1 << slot_bits) - 1);
    if (slot >= max_searches) return nullptr;
    Search& s = searches[slot];
    return (s.dir != nullptr && s.serial == found->search >> slot_bits) ? &s : nullptr;
}

void close_search(Search& s)
{
    closedir(s.dir);
    s.dir = nullptr;
}

// A free slot, or the oldest search's.
int take_slot()
{
    int oldest = 0;
    for (int slot = 0; slot < max_searches; ++slot) {
        if (searches[slot].dir == nullptr) return slot;
        if (searches[slot].serial < searches[oldest].serial) oldest = slot;
    }
    close_search(searches[oldest]);
    return oldest;
}

// The entry found filled in; false when it is not one to find.
bool take_entry(const char* name, const struct stat& st, uint8_t asked, FindData* found)
{
    const uint8_t attr = posix::dos_attributes(name, st);
    if (!wanted(attr, asked)) return false;
    found->attr = attr;
    found->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(st.st_size > UINT32_MAX ? UINT32_MAX : st.st_size);
    std::strncpy(found->name, name, sizeof found->name - 1);
    found->name[sizeof found->name - 1] = 0;
    return true;
}

// The name as given and its usual spellings: those looked up first.
std::vector<std::string> first_spellings(const std::string& name)
{
    std::vector<std::string> spellings = posix::usual_spellings(name);
    spellings.insert(spellings.begin(), name);
    return spellings;
}

bool tried_first(const std::vector<std::string>& first, const char* spelling)
{
    for (const std::string& s : first)
        if (s == spelling) return true;
    return false;
}

// The name as given or one of its usual spellings, by stat alone.
bool found_by_name(const std::string& dir, const std::vector<std::string>& first, uint8_t asked, FindData* found)
{
    for (const std::string& spelling : first) {
        struct stat st;
        if (stat((dir + "/" + spelling).c_str(), &st) == 0 && take_entry(spelling.c_str(), st, asked, found))
            return true;
    }
    return false;
}

// A directory's bytes per entry at the least, about: a large directory holds
// more entries than its size over this.
constexpr off_t entry_bytes = 32;
constexpr int most_letters_tried = 10;

// The name looked up in every case by stat alone, when that is cheaper than
// reading the directory: its letters give fewer spellings than the directory
// holds entries. Sets tried when it was.
bool found_in_every_case(const std::string& dir, const struct stat& dir_stat, const std::vector<std::string>& first,
                         uint8_t asked, FindData* found, bool* tried)
{
    const std::string& name = first.front();
    std::vector<size_t> letters;
    for (size_t i = 0; i < name.size(); ++i)
        if ((name[i] | 0x20) >= 'a' && (name[i] | 0x20) <= 'z') letters.push_back(i);
    *tried = letters.size() <= most_letters_tried && (off_t(1) << letters.size()) * entry_bytes < dir_stat.st_size;
    if (!*tried) return false;
    std::string spelling = dir + "/" + name;
    const size_t base = dir.size() + 1;
    for (uint32_t cases = 0; cases < (1u << letters.size()); ++cases) {
        for (size_t k = 0; k < letters.size(); ++k) {
            char& c = spelling[base + letters[k]];
            c = static_cast<char>((cases >> k & 1) ? c | 0x20 : c & ~0x20);   // small or capital
        }
        if (tried_first(first, spelling.c_str() + base)) continue;
        struct stat st;
        if (stat(spelling.c_str(), &st) == 0 && take_entry(spelling.c_str() + base, st, asked, found)) return true;
    }
    return false;
}

uint16_t next_entry(Search& s, FindData* found)
{
    while (const dirent* e = readdir(s.dir)) {
        if (!mask_matches(s.pattern, e->d_name)) continue;
        struct stat st;
        if (fstatat(dirfd(s.dir), e->d_name, &st, 0) != 0) continue;   // a dangling link
        if (take_entry(e->d_name, st, s.attr, found)) return dos_ok;
    }
    close_search(s);
    found->search = -1;
    return dos_no_more_files;
}

// A search of the directory at path for the entries the pattern matches.
uint16_t open_search(const std::string& path, const std::string& pattern, uint8_t attr, FindData* found)
{
    DIR* d = opendir(path.c_str());
    if (d == nullptr) return errno == ENOENT ? uint16_t(dos_path_not_found) : posix::dos_error(errno);

    const int slot = take_slot();
    Search& s = searches[slot];
    s = {d, pattern, attr, next_serial};
    next_serial = next_serial % last_serial + 1;
    found->search = s.serial << slot_bits | slot;
    return next_entry(s, found);
}

// One name in a directory that is there: by its likely spellings, by every
// spelling or by reading the directory, whichever is cheapest.
uint16_t find_one_name(const std::string& path, const struct stat& dir_stat, const std::string& pattern,
                       uint8_t attr, FindData* found)
{
    if (posix::known_missing(dir_stat, pattern)) return dos_no_more_files;
    const std::vector<std::string> first = first_spellings(pattern);
    if (found_by_name(path, first, attr, found)) return dos_ok;
    bool tried = false;
    if (found_in_every_case(path, dir_stat, first, attr, found, &tried)) return dos_ok;
    const uint16_t result = tried ? uint16_t(dos_no_more_files) : open_search(path, pattern, attr, found);
    if (result == dos_no_more_files) posix::note_missing(dir_stat, pattern);
    return result;
}

// What a former run found there, where it holds still; else searched.
uint16_t find_remembered(const std::string& path, const struct stat& dir_stat, const std::string& pattern,
                         uint8_t attr, FindData* found)
{
    const char* name;
    if (posix::recalled(dir_stat, pattern.c_str(), attr, &name)) {
        if (*name == 0) return dos_no_more_files;
        if (found_by_name(path, {name}, attr, found)) return dos_ok;
    }
    const uint16_t result = find_one_name(path, dir_stat, pattern, attr, found);
    if (result == dos_ok || result == dos_no_more_files)
        posix::remember(dir_stat, pattern.c_str(), attr, result == dos_ok ? found->name : nullptr);
    return result;
}

} // namespace

uint16_t find_first(const char* mask, uint8_t attr, FindData* found)
{
    found->search = -1;
    const char* slash = std::strrchr(mask, '/');
    const std::string dir = slash == nullptr ? "." : slash == mask ? "/" : std::string(mask, slash);
    const std::string pattern = slash == nullptr ? mask : slash + 1;
    // A directory that is there as named needs no search for its spelling.
    struct stat dir_stat;
    bool dir_known = stat(dir.c_str(), &dir_stat) == 0;
    const std::string path = dir_known ? dir : posix::resolve_name(dir.c_str()).path;
    if (!dir_known) {
        dir_known = stat(path.c_str(), &dir_stat) == 0;
        if (!dir_known && errno == ENOENT) return dos_path_not_found;
    }
    if (!has_wildcards(pattern) && dir_known) return find_remembered(path, dir_stat, pattern, attr, found);
    return open_search(path, pattern, attr, found);
}

uint16_t find_next(FindData* found)
{
    Search* s = search_of(found);
    if (s == nullptr) return dos_no_more_files;
    return next_entry(*s, found);
}

void find_close(FindData* found)
{
    if (Search* s = search_of(found)) close_search(*s);
    if (found != nullptr) found->search = -1;
}

} // namespace platform
