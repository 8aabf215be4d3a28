// runpick.cfg: colour, pause, program and title lines, read once at start and
// never written.
#include "common/bytes.h"
#include "common/text/utf8_cp437.h"
#include "launcher/config.h"
#include "launcher/launcher_state.h"
#include "launcher/paths.h"

String255 shown(Text text)
{
    String255 out{};
    out.len = static_cast<uint8_t>(utf8_to_cp437(text.chars, text.length(), out.chars));
    return out;
}

String255 trim_spaces(Text text)
{
    int first = 0;
    int last = text.length();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    String255 out{};
    out.assign(text.chars + first, last - first);
    return out;
}

namespace {

// Text lines from an open file: a line ends at LF, a CR right before it is
// dropped, and byte 26 (the DOS end-of-file mark), a failed read or
// read_limit bytes end the file. A line keeps its first 255 characters; the
// rest is skipped.
constexpr uint32_t read_limit = 65536;   // far more than any menu's lines

struct LineReader {
    uint16_t handle;
    uint8_t buffer[128];
    uint16_t pos;
    uint16_t count;
    uint32_t total;
    bool ended;
};

bool next_byte(LineReader& r, uint8_t& ch)
{
    if (r.ended) return false;
    if (r.pos == r.count) {
        r.pos = 0;
        if (r.total >= read_limit ||
            platform::file_read(r.handle, r.buffer, sizeof r.buffer, &r.count) != platform::dos_ok)
            r.count = 0;
        r.total += r.count;
        if (r.count == 0) {
            r.ended = true;
            return false;
        }
    }
    ch = r.buffer[r.pos++];
    if (ch == 26) r.ended = true;
    return !r.ended;
}

bool next_line(LineReader& r, String255& line)
{
    line.clear();
    uint8_t ch = 0;
    int read = 0;
    bool last_was_cr = false;
    while (next_byte(r, ch) && ch != '\n') {
        line.push(ch);
        last_was_cr = ch == '\r';
        ++read;
    }
    if (read == 0 && ch != '\n') return false;   // end of file
    if (last_was_cr && read <= line.capacity) line.truncate(line.length() - 1);
    return true;
}

int find_char(Text text, uint8_t ch)
{
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == ch) return i;
    return -1;
}

// Deletes the first count characters.
void drop_front(String255& line, int count)
{
    String255 rest{};
    rest.assign(line.chars + count, line.length() - count);
    line = rest;
}

bool contains_no_pause(Text line)
{
    static const char words[] = "NO PAUSE";
    const int n = sizeof words - 1;
    for (int start = 0; start + n <= line.length(); ++start) {
        int i = 0;
        while (i < n && upper_ascii(line[start + i]) == words[i]) ++i;
        if (i == n) return true;
    }
    return false;
}

bool is_colour_line(Text line)
{
    return line.length() == 1 && line[0] >= '1' && line[0] <= '7';
}

// A line whose first "=" stands at its second character or later: a program
// line, its name stored with ".EXE" added to a bare name.
void take_program_line(String255& line)
{
    launcher.named_list = true;
    int spaces = 0;
    while (spaces < line.length() && line[spaces] == ' ') ++spaces;
    drop_front(line, spaces);
    int eq = find_char(line, '=');
    if (eq == 0) return;
    int name_end = eq;
    while (name_end > 0 && line[name_end - 1] == ' ') --name_end;
    if (launcher.config_count == max_config_entries) return;

    ConfigEntry& entry = launcher.config_entries[launcher.config_count++];
    entry.name.assign(line.chars, name_end);
    if (find_char(Text(line.chars, static_cast<uint8_t>(name_end)), '.') < 0) entry.name.append(".EXE");
    entry.description.assign(shown(Text(line.chars + eq + 1, static_cast<uint8_t>(line.length() - eq - 1))));
}

void take_title(Text line)
{
    if (launcher.title_count == max_titles) return;
    auto& title = launcher.titles[launcher.title_count++];
    title.assign(" ");
    title.append(shown(line));
    title.push(' ');
}

// One line of the file, read and not empty: the first kind that takes it
// ends its handling.
void take_config_line(Text read)
{
    String255 line = trim_spaces(read);
    const int colon = find_char(line, ':');
    if (colon >= 0) drop_front(line, colon + 1);

    if (is_colour_line(line)) {
        launcher.colour_option = static_cast<uint8_t>(line[0] - '0');
    } else if (contains_no_pause(line)) {
        launcher.pause_after_run = false;
    } else if (find_char(line, '=') >= 1) {
        take_program_line(line);
    } else {
        take_title(line);
    }
}

} // namespace

void read_config()
{
    char path[joined_path_capacity];
    join_path(path, launcher.home_dir, "runpick.cfg");
    LineReader reader{};
    if (platform::file_open(path, platform::access_read, &reader.handle) != platform::dos_ok) return;
    // A device or pipe of that name is no configuration file.
    if (platform::file_is_device(reader.handle)) {
        platform::file_close(reader.handle);
        return;
    }
    String255 line{};
    while (next_line(reader, line))
        if (!line.empty()) take_config_line(line);
    platform::file_close(reader.handle);
}
