// The remembered searches' cache file: a first line naming the format, then
// a line per folder searched:
//   device inode modified-s modified-ns changed-s changed-ns made attr pattern<TAB>name
// where made is the clock's second when the folder was searched and name is
// empty when nothing was found. A file that is not wholly of this form, not
// a regular file of this user, or larger than any such file is, is not
// trusted at all: the folders are then searched as if it were not there.
#include "platform/remembered_searches.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include "platform/host.h"
#include "platform/posix/entries.h"
#include "platform/posix/remembered.h"

namespace platform {

namespace {

constexpr char format_line[] = "bookview searched folders 1\n";
constexpr int kept_folders = 64;
constexpr int longest_name = 12;   // a DOS name: eight letters, a dot, three
constexpr size_t longest_line = 160;   // more than the longest there can be
constexpr size_t longest_file = sizeof format_line + kept_folders * longest_line;

struct Searched {
    uint64_t device;
    uint64_t inode;
    timespec modified;
    timespec changed;
    int64_t made;
    unsigned attr;
    char pattern[longest_name + 1];
    char name[longest_name + 1];   // empty when none was found
    bool seen;                     // looked in by this run (not kept)
};

struct Memory {
    bool on;
    bool learnt;       // something to write
    time_t started;    // the clock when these searches began
    char file[PATH_MAX];
    Searched folders[kept_folders];
    int count;
};
Memory memory;
char text[longest_file];   // the file's, read or to be written

bool cache_file(const char* cache_name, char* file)
{
    const char* cache = get_env("XDG_CACHE_HOME");
    const char* home = get_env("HOME");
    int n;
    if (cache != nullptr && cache[0] == '/') n = std::snprintf(file, PATH_MAX, "%s/bookview/%s", cache, cache_name);
    else if (home != nullptr && home[0] == '/') n = std::snprintf(file, PATH_MAX, "%s/.cache/bookview/%s", home, cache_name);
    else return false;
    return n > 0 && n < PATH_MAX;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool is_of(const Searched& s, const struct stat& dir, const char* pattern, uint8_t attr)
{
    return s.device == dir.st_dev && s.inode == dir.st_ino && s.attr == attr && std::strcmp(s.pattern, pattern) == 0;
}

// A name short enough to keep, without control characters, separators or
// wildcards.
bool plain_name(const char* s)
{
    const size_t n = std::strlen(s);
    if (n == 0 || n > longest_name) return false;
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) < ' ' || *s == '/' || *s == '*' || *s == '?') return false;
    return true;
}

// A name a search for pattern can find: the pattern itself, in any case;
// or none.
bool may_find(const char* pattern, const char* name)
{
    if (*name == 0) return true;
    for (; *pattern && *name; ++pattern, ++name)
        if (!posix::same_letters(*pattern, *name)) return false;
    return *pattern == *name;
}

bool take_name(char* to, const char* from, size_t n)
{
    if (n > longest_name) return false;
    std::memcpy(to, from, n);
    to[n] = 0;
    return true;
}

// A number of a line ending at end and the one space after it, as
// write_folders puts them; line is left past the space.
template <typename Number>
bool take_number(const char*& line, const char* end, Number& n)
{
    const std::from_chars_result r = std::from_chars(line, end, n);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ') return false;
    line = r.ptr + 1;
    return true;
}

// One line, its newline replaced by a zero.
bool parse_folder(const char* line, Searched& s)
{
    long long mod_s, mod_ns, chg_s, chg_ns, made;
    unsigned long long device, inode;
    const char* pattern = line;
    const char* end = line + std::strlen(line);
    if (!take_number(pattern, end, device) || !take_number(pattern, end, inode) ||
        !take_number(pattern, end, mod_s) || !take_number(pattern, end, mod_ns) ||
        !take_number(pattern, end, chg_s) || !take_number(pattern, end, chg_ns) ||
        !take_number(pattern, end, made) || !take_number(pattern, end, s.attr))
        return false;
    const char* tab = std::strchr(pattern, '\t');
    if (tab == nullptr || !take_name(s.pattern, pattern, static_cast<size_t>(tab - pattern)) ||
        !take_name(s.name, tab + 1, std::strlen(tab + 1)))
        return false;
    s.device = device;
    s.inode = inode;
    s.modified = {static_cast<time_t>(mod_s), static_cast<long>(mod_ns)};
    s.changed = {static_cast<time_t>(chg_s), static_cast<long>(chg_ns)};
    s.made = made;
    s.seen = false;
    return s.attr <= 0xff && plain_name(s.pattern) && may_find(s.pattern, s.name);
}

// The file's bytes in text, ending with a zero; false when it is not one to
// read. Opened without waiting (a planted pipe never blocks) and never
// read past the largest cache file.
bool read_text(const char* file)
{
    const int fd = open(file, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool read_all = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                          st.st_size < static_cast<off_t>(longest_file) &&
                          read(fd, text, static_cast<size_t>(st.st_size)) == st.st_size;
    close(fd);
    if (!read_all) return false;
    text[st.st_size] = 0;
    return std::strlen(text) == static_cast<size_t>(st.st_size);
}

// Every line from line on into memory.folders; false at the first that is
// not sound.
bool parse_folders(char* line)
{
    while (*line != 0) {
        char* end = std::strchr(line, '\n');
        if (end == nullptr || memory.count == kept_folders) return false;
        *end = 0;
        if (!parse_folder(line, memory.folders[memory.count])) return false;
        ++memory.count;
        line = end + 1;
    }
    return true;
}

// All the file's folders, or none.
void read_folders()
{
    if (!read_text(memory.file) || std::strncmp(text, format_line, sizeof format_line - 1) != 0) return;
    if (!parse_folders(text + sizeof format_line - 1)) memory.count = 0;
}

void write_folders()
{
    size_t used = sizeof format_line - 1;
    std::memcpy(text, format_line, used);
    for (int i = 0; i < memory.count; ++i) {
        const Searched& s = memory.folders[i];
        used += static_cast<size_t>(std::snprintf(text + used, longest_line,
            "%" PRIu64 " %" PRIu64 " %lld %ld %lld %ld %" PRId64 " %u %s\t%s\n", s.device, s.inode,
            static_cast<long long>(s.modified.tv_sec), s.modified.tv_nsec, static_cast<long long>(s.changed.tv_sec),
            s.changed.tv_nsec, s.made, s.attr, s.pattern, s.name));
    }
    // The folders it lies in, made when missing (only the last two: the
    // user's cache folder and this program's).
    char* folder_end = std::strrchr(memory.file, '/');
    *folder_end = 0;
    char* cache_end = std::strrchr(memory.file, '/');
    *cache_end = 0;
    mkdir(memory.file, 0700);
    *cache_end = '/';
    mkdir(memory.file, 0700);
    *folder_end = '/';
    // Only a file of its own is replaced: never what a link leads to, nor
    // a device or a pipe.
    struct stat st;
    if (lstat(memory.file, &st) == 0 && !S_ISREG(st.st_mode)) return;
    uint16_t handle, done;
    if (file_create_whole(memory.file, &handle) != dos_ok) return;
    if (file_write(handle, text, static_cast<uint16_t>(used), &done) != dos_ok || done != used) {
        file_discard(handle);
        return;
    }
    file_commit(handle);
}

// Room for one more folder: false when every one kept is this run's.
bool make_room()
{
    if (memory.count < kept_folders) return true;
    for (int i = 0; i < memory.count; ++i) {
        if (memory.folders[i].seen) continue;
        std::memmove(memory.folders + i, memory.folders + i + 1, (memory.count - i - 1) * sizeof memory.folders[0]);
        --memory.count;
        return true;
    }
    return false;
}

} // namespace

void recall_searches(const char* cache_name)
{
    memory.on = cache_file(cache_name, memory.file);
    memory.learnt = false;
    memory.count = 0;
    if (!memory.on) return;
    memory.started = time(nullptr);
    read_folders();
}

void keep_searches()
{
    if (memory.on && memory.learnt) write_folders();
    memory.on = false;
}

namespace posix {

bool recalled(const struct stat& dir, const char* pattern, uint8_t attr, const char** name)
{
    if (!memory.on) return false;
    for (int i = 0; i < memory.count; ++i) {
        Searched& s = memory.folders[i];
        if (!is_of(s, dir, pattern, attr)) continue;
        if (!same_time(s.modified, dir.st_mtim) || !same_time(s.changed, dir.st_ctim) ||
            !settled_before(dir, static_cast<time_t>(s.made)))
            return false;
        s.seen = true;
        *name = s.name;
        return true;
    }
    return false;
}

// The newest last. When the table is full, the oldest folder this run has
// not looked in goes; a run that looks in more folders than the table
// holds keeps the first it found, so that every run finds those.
void remember(const struct stat& dir, const char* pattern, uint8_t attr, const char* name)
{
    if (!memory.on || !settled_before(dir, memory.started)) return;
    if (name == nullptr) name = "";
    if (!plain_name(pattern) || !may_find(pattern, name)) return;
    int kept = 0;
    for (int i = 0; i < memory.count; ++i)
        if (!is_of(memory.folders[i], dir, pattern, attr)) memory.folders[kept++] = memory.folders[i];
    memory.count = kept;
    if (!make_room()) return;
    Searched& s = memory.folders[memory.count++];
    s = {static_cast<uint64_t>(dir.st_dev), static_cast<uint64_t>(dir.st_ino), dir.st_mtim, dir.st_ctim,
         static_cast<int64_t>(memory.started), attr, {}, {}, true};
    std::strcpy(s.pattern, pattern);
    std::strcpy(s.name, name);
    memory.learnt = true;
}

} // namespace posix

} // namespace platform
