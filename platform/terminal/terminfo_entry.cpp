// Reading a compiled terminal description: the header's six counts, the
// names, the flags, the numbers (16 bits each, or 32 in the extended-number
// form), the string offsets and the string table. The extended capabilities
// that may follow are not read, only checked to fit. A file whose sections
// do not fit is no description; a string whose offset lies outside the
// table, or that has no end inside it, is absent.
#include "platform/terminal/terminfo_entry.h"
#include <fcntl.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::terminal {

namespace {

constexpr int legacy_magic = 0432, wide_number_magic = 01036;
// The longest description the terminal library reads.
constexpr int most_bytes = 32768;

// Where each section starts in file_bytes, and its count.
struct TerminfoEntry {
    int flags_at, flag_count;
    int numbers_at, number_count, number_size;
    int offsets_at, string_count;
    int table_at, table_size;
};

uint8_t file_bytes[most_bytes];
TerminfoEntry entry;

int short_at(int at) { return static_cast<int16_t>(file_bytes[at] | file_bytes[at + 1] << 8); }

// The bytes of the file at path, at most most_bytes of them; -1 when it
// cannot be read.
int read_file(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int size = 0;
    while (size < most_bytes) {
        const ssize_t got = read(fd, file_bytes + size, static_cast<size_t>(most_bytes - size));
        if (got < 0) size = -1;
        if (got <= 0) break;
        size += static_cast<int>(got);
    }
    close(fd);
    return size;
}

// Five counts at at, none of them negative.
bool counts_at(int at, int (&counts)[5])
{
    for (int i = 0; i < 5; ++i) {
        counts[i] = short_at(at + 2 * i);
        if (counts[i] < 0) return false;
    }
    return true;
}

// Whether the extended capabilities from at (their header of five counts,
// if there is room for one) fit in the file's size bytes: the flags, the
// numbers, an offset for each string and each name, the table. (The count
// of the table's items tells nothing more.)
bool extended_fits(int at, int number_size, int size)
{
    at += at & 1;
    if (at + 10 > size) return true;
    int counts[5];
    if (!counts_at(at, counts)) return false;
    const int flags = counts[0], numbers = counts[1], strings = counts[2], table_size = counts[4];
    at += 10 + flags;
    at += at & 1;
    at += numbers * number_size + 2 * (strings + flags + numbers + strings);
    return at + table_size <= size;
}

// The sections of a file of size bytes, when they fit in it.
bool parse_entry(int size)
{
    if (size < 12) return false;
    const int magic = short_at(0);
    int counts[5];
    if ((magic != legacy_magic && magic != wide_number_magic) || !counts_at(2, counts)) return false;
    const auto [name_size, flag_count, number_count, string_count, table_size] = counts;
    TerminfoEntry e{};
    e.number_size = magic == wide_number_magic ? 4 : 2;
    e.flags_at = 12 + name_size;
    e.flag_count = flag_count;
    e.numbers_at = e.flags_at + flag_count + ((e.flags_at + flag_count) & 1);
    e.number_count = number_count;
    e.offsets_at = e.numbers_at + number_count * e.number_size;
    e.string_count = string_count;
    e.table_at = e.offsets_at + 2 * string_count;
    e.table_size = table_size;
    const int end = e.table_at + table_size;
    if (end > size || !extended_fits(end, e.number_size, size)) return false;
    entry = e;
    return true;
}

bool read_from(const std::string& dir, const char* name)
{
    static const char hex[] = "0123456789abcdef";
    const unsigned char first = static_cast<unsigned char>(name[0]);
    const std::string letter(1, name[0]), code{hex[first >> 4], hex[first & 15]};
    for (const std::string& sub : {letter, code})
        if (parse_entry(read_file(dir + '/' + sub + '/' + name))) return true;
    return false;
}

// Each directory of a list separated by ':', in order; an empty one stands
// for the system's own.
bool read_from_list(const char* list, const char* name)
{
    for (const char* p = list;; ++p) {
        const char* end = std::strchr(p, ':');
        const std::string dir = end ? std::string(p, end) : std::string(p);
        if (read_from(dir.empty() ? "/etc/terminfo" : dir, name)) return true;
        if (end == nullptr) return false;
        p = end;
    }
}

} // namespace

bool read_terminfo_entry(const char* name)
{
    entry = TerminfoEntry{};
    // A name is a file in its letter's directory, never a path out of it.
    if (name == nullptr || *name == '\0' || std::strchr(name, '/') || !std::strcmp(name, ".") || !std::strcmp(name, ".."))
        return false;
    const char* terminfo = std::getenv("TERMINFO");
    if (terminfo && *terminfo && read_from(terminfo, name)) return true;
    const char* home = std::getenv("HOME");
    if (home && *home && read_from(std::string(home) + "/.terminfo", name)) return true;
    const char* dirs = std::getenv("TERMINFO_DIRS");
    if (dirs && *dirs && read_from_list(dirs, name)) return true;
    return read_from_list("/etc/terminfo:/lib/terminfo:/usr/share/terminfo", name);
}

bool entry_flag(int index)
{
    return index < entry.flag_count && static_cast<int8_t>(file_bytes[entry.flags_at + index]) > 0;
}

int entry_number(int index)
{
    if (index >= entry.number_count) return -1;
    const int at = entry.numbers_at + index * entry.number_size;
    const int value = entry.number_size == 2 ? short_at(at)
                                             : static_cast<int32_t>(static_cast<uint32_t>(short_at(at) & 0xffff) |
                                                                    static_cast<uint32_t>(short_at(at + 2)) << 16);
    return value < 0 ? -1 : value;
}

const char* entry_string(int index)
{
    if (index >= entry.string_count) return nullptr;
    const int offset = short_at(entry.offsets_at + 2 * index);
    if (offset < 0 || offset >= entry.table_size) return nullptr;
    const char* s = reinterpret_cast<const char*>(file_bytes + entry.table_at + offset);
    return std::memchr(s, '\0', static_cast<size_t>(entry.table_size - offset)) ? s : nullptr;
}

} // namespace platform::terminal
