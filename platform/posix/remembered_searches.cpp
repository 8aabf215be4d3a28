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
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "platform/host.h"
#include "platform/posix/entries.h"
#include "platform/posix/remembered.h"

namespace platform {

namespace {

constexpr char format_line[] = "bookview searched folders 1\n";
constexpr size_t kept_folders = 64;
constexpr size_t longest_file = 32 * 1024;

struct Searched {
    uint64_t device;
    uint64_t inode;
    timespec modified;
    timespec changed;
    int64_t made;
    unsigned attr;
    std::string pattern;
    std::string name;
};

struct Memory {
    bool on;
    bool learnt;       // something to write
    time_t started;    // the clock when these searches began
    std::string file;
    std::vector<Searched> folders;
};
Memory memory;

std::string cache_file(const char* cache_name)
{
    const char* cache = get_env("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/bookview/" + cache_name;
    const char* home = get_env("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/bookview/" + cache_name;
    return "";
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool is_of(const Searched& s, const struct stat& dir, const std::string& pattern, uint8_t attr)
{
    return s.device == dir.st_dev && s.inode == dir.st_ino && s.attr == attr && s.pattern == pattern;
}

// A name a search for pattern can find: the pattern itself, in any case.
bool may_find(const std::string& pattern, const std::string& name)
{
    if (name.size() != pattern.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (!posix::same_letters(name[i], pattern[i])) return false;
    return true;
}

bool plain_name(const std::string& s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) < ' ' || c == '/' || c == '*' || c == '?') return false;
    return !s.empty();
}

bool parse_folder(const std::string& line, Searched& s)
{
    long long mod_s, mod_ns, chg_s, chg_ns, made;
    unsigned long long device, inode;
    int used = 0;
    if (std::sscanf(line.c_str(), "%llu %llu %lld %lld %lld %lld %lld %u %n", &device, &inode, &mod_s, &mod_ns,
                    &chg_s, &chg_ns, &made, &s.attr, &used) != 8 || used == 0)
        return false;
    const size_t tab = line.find('\t', static_cast<size_t>(used));
    if (tab == std::string::npos) return false;
    s.device = device;
    s.inode = inode;
    s.modified = {static_cast<time_t>(mod_s), static_cast<long>(mod_ns)};
    s.changed = {static_cast<time_t>(chg_s), static_cast<long>(chg_ns)};
    s.made = made;
    s.pattern = line.substr(static_cast<size_t>(used), tab - static_cast<size_t>(used));
    s.name = line.substr(tab + 1);
    return s.attr <= 0xff && plain_name(s.pattern) && (s.name.empty() || may_find(s.pattern, s.name));
}

// The file's text; empty when it is not one to read. Opened without
// waiting (a planted pipe never blocks) and read no further than the
// largest cache file.
std::string cache_text(const std::string& file)
{
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "";
    struct stat st;
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        st.st_size <= static_cast<off_t>(longest_file)) {
        text.resize(static_cast<size_t>(st.st_size));
        if (read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) text.clear();
    }
    close(fd);
    return text;
}

std::vector<Searched> read_folders(const std::string& file)
{
    const std::string text = cache_text(file);
    if (text.compare(0, sizeof format_line - 1, format_line) != 0) return {};
    std::vector<Searched> folders;
    size_t at = sizeof format_line - 1;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        Searched s;
        if (end == std::string::npos || folders.size() == kept_folders || !parse_folder(text.substr(at, end - at), s))
            return {};
        folders.push_back(s);
        at = end + 1;
    }
    return folders;
}

void write_folders(const std::string& file, const std::vector<Searched>& folders)
{
    std::string text = format_line;
    char numbers[200];
    for (const Searched& s : folders) {
        std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %" PRIu64 " %lld %ld %lld %ld %" PRId64 " %u ", s.device,
                      s.inode, static_cast<long long>(s.modified.tv_sec), s.modified.tv_nsec,
                      static_cast<long long>(s.changed.tv_sec), s.changed.tv_nsec, s.made, s.attr);
        text += numbers + s.pattern + "\t" + s.name + "\n";
    }
    // The folders it lies in, made when missing (only the last two: the
    // user's cache folder and this program's).
    const size_t folder_end = file.rfind('/');
    mkdir(file.substr(0, file.rfind('/', folder_end - 1)).c_str(), 0700);
    mkdir(file.substr(0, folder_end).c_str(), 0700);
    // Only a file of its own is replaced: never what a link leads to, nor
    // a device or a pipe.
    struct stat st;
    if (lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
    uint16_t handle, done;
    if (file_create_whole(file.c_str(), &handle) != dos_ok) return;
    if (text.size() > longest_file ||
        file_write(handle, text.data(), static_cast<uint16_t>(text.size()), &done) != dos_ok || done != text.size()) {
        file_discard(handle);
        return;
    }
    file_commit(handle);
}

} // namespace

void recall_searches(const char* cache_name)
{
    memory = {};
    memory.file = cache_file(cache_name);
    if (memory.file.empty()) return;
    memory.on = true;
    memory.started = time(nullptr);
    memory.folders = read_folders(memory.file);
}

void keep_searches()
{
    if (memory.on && memory.learnt) write_folders(memory.file, memory.folders);
    memory = {};
}

namespace posix {

bool recalled(const struct stat& dir, const std::string& pattern, uint8_t attr, std::string* name)
{
    if (!memory.on) return false;
    for (const Searched& s : memory.folders) {
        if (!is_of(s, dir, pattern, attr)) continue;
        if (!same_time(s.modified, dir.st_mtim) || !same_time(s.changed, dir.st_ctim) ||
            !settled_before(dir, static_cast<time_t>(s.made)))
            return false;
        *name = s.name;
        return true;
    }
    return false;
}

// The newest last; the oldest goes when there are too many.
void remember(const struct stat& dir, const std::string& pattern, uint8_t attr, const char* name)
{
    if (!memory.on || !settled_before(dir, memory.started)) return;
    const std::string found = name == nullptr ? "" : name;
    if (!plain_name(pattern) || !(found.empty() || may_find(pattern, found))) return;
    std::erase_if(memory.folders, [&](const Searched& s) { return is_of(s, dir, pattern, attr); });
    if (memory.folders.size() == kept_folders) memory.folders.erase(memory.folders.begin());
    memory.folders.push_back({static_cast<uint64_t>(dir.st_dev), static_cast<uint64_t>(dir.st_ino), dir.st_mtim,
                              dir.st_ctim, static_cast<int64_t>(memory.started), attr, pattern, found});
    memory.learnt = true;
}

} // namespace posix

} // namespace platform
