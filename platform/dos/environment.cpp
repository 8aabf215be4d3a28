// The environment, the program's own path and the command line, copied at
// start from the environment block and the PSP into the data segment.
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "platform/host.h"

namespace platform {

using namespace dos;

namespace {

constexpr uint16_t environment_capacity = 1024;
constexpr int max_arguments = 64;

struct Process {
    char environment[environment_capacity];   // NAME=value strings, then an empty one
    char own_path[128];
    char tail[128];                           // the command line, split into words
    const char* words[max_arguments + 1];
    int arg_count;
    const char* const* arg_values;
} process;

// Copies the strings of the environment block that fit, whole, and after
// them the program's own path (DOS 3.0 and later).
void copy_environment()
{
    const uint16_t segment = peek_word(psp(), 0x2C);
    uint16_t at = 0;
    uint16_t kept = 0;
    while (segment != 0 && peek(segment, at) != 0) {
        uint16_t end = at;
        while (peek(segment, end) != 0) ++end;
        if (end - at + 2 <= environment_capacity - kept)
            for (uint16_t i = at; i <= end; ++i) process.environment[kept++] = static_cast<char>(peek(segment, i));
        at = static_cast<uint16_t>(end + 1);
    }
    process.environment[kept] = 0;
    if (segment == 0 || peek_word(segment, static_cast<uint16_t>(at + 1)) == 0) return;
    at = static_cast<uint16_t>(at + 3);
    for (unsigned i = 0; i + 1 < sizeof process.own_path; ++i) {
        const char ch = static_cast<char>(peek(segment, static_cast<uint16_t>(at + i)));
        if (ch == 0) break;
        process.own_path[i] = ch;
    }
}

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

// The command line from the PSP, cut into words at blanks; word 0 is the
// program's own path.
void split_command_line()
{
    const uint8_t length = peek(psp(), 0x80);
    int count = 0;
    process.words[count++] = process.own_path;
    bool in_word = false;
    for (uint8_t i = 0; i < length && i < 127; ++i) {
        const char ch = static_cast<char>(peek(psp(), static_cast<uint16_t>(0x81 + i)));
        if (ch == 13) break;
        if (is_blank(ch)) {
            in_word = false;
            continue;
        }
        process.tail[i] = ch;
        if (!in_word && count < max_arguments) process.words[count++] = &process.tail[i];
        in_word = true;
    }
    set_arguments(count, process.words);
}

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; }

const char* find_env(const char* name, bool ignore_case)
{
    for (const char* e = process.environment; *e != 0;) {
        const char* n = name;
        const char* p = e;
        while (*n != 0 && (ignore_case ? upper(*p) == upper(*n) : *p == *n)) {
            ++p;
            ++n;
        }
        if (*n == 0 && *p == '=') return p + 1;
        while (*e != 0) ++e;
        ++e;
    }
    return nullptr;
}

} // namespace

void process_init()
{
    copy_environment();
    split_command_line();
}

void set_arguments(int count, const char* const* values)
{
    process.arg_count = count;
    process.arg_values = values;
}

int param_count() { return process.arg_count > 0 ? process.arg_count - 1 : 0; }

const char* param_str(int index)
{
    return (index >= 0 && index < process.arg_count) ? process.arg_values[index] : "";
}

const char* get_env(const char* name) { return find_env(name, false); }
const char* get_env_nocase(const char* name) { return find_env(name, true); }

uint16_t own_program_path(char* buffer, uint16_t capacity)
{
    uint16_t n = 0;
    while (process.own_path[n] != 0) ++n;
    if (n == 0) return dos_file_not_found;
    if (n >= capacity) return dos_invalid_function;
    for (uint16_t i = 0; i <= n; ++i) buffer[i] = process.own_path[i];
    return dos_ok;
}

} // namespace platform
