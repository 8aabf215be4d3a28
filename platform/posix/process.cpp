// The command line, the environment and the standard streams.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/host.h"
#include "platform/posix/terminal_output.h"

extern char** environ;

namespace platform {

namespace {
bool holding_stdout = false;
std::string held_stdout;
int arg_count = 0;
const char* const* arg_values = nullptr;

void write_all(int fd, const uint8_t* text, uint16_t count)
{
    posix::write_whole(fd, reinterpret_cast<const char*>(text), count);
}
} // namespace

// Keeps the pointer, not a copy: the array must outlive every later param_str call.
void set_arguments(int count, const char* const* values)
{
    arg_count = count;
    arg_values = values;
}

// The program's own name at index 0 is not counted: a count of 3 gives 2 parameters, read as
// param_str(1) and param_str(2).
int param_count() { return arg_count > 0 ? arg_count - 1 : 0; }

const char* param_str(int index)
{
    return (index >= 0 && index < arg_count) ? arg_values[index] : "";
}

const char* get_env(const char* name) { return std::getenv(name); }

// Takes the first entry whose name matches. The "=" test refuses longer names: "PATH" does not
// match "PATHS=x". The result points into the environment itself, so a later change to the
// environment can make it stale.
const char* get_env_nocase(const char* name)
{
    const size_t n = std::strlen(name);
    for (char** e = environ; e && *e; ++e)
        if (strncasecmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
    return nullptr;
}

void write_stdout(const uint8_t* text, uint16_t count)
{
    if (holding_stdout) {
        held_stdout.append(reinterpret_cast<const char*>(text), count);
    } else {
        write_all(1, text, count);
    }
}

// Turning holding on keeps what is already held. Turning it off clears the flag, then writes the
// held text in order.
void posix::hold_stdout(bool on)
{
    holding_stdout = on;
    if (on || held_stdout.empty()) return;
    const std::string text = std::move(held_stdout);
    // A moved-from string has no promised content, so it is emptied explicitly, or old text might
    // be written again.
    held_stdout.clear();
    // write_all takes a 16-bit count, so longer text goes out in pieces: 100000 bytes as 65535 and
    // then 34465.
    for (size_t at = 0; at < text.size(); at += 0xFFFF) {
        const size_t n = text.size() - at < 0xFFFF ? text.size() - at : 0xFFFF;
        write_all(1, reinterpret_cast<const uint8_t*>(text.data() + at), static_cast<uint16_t>(n));
    }
}
void write_stderr(const uint8_t* text, uint16_t count) { write_all(2, text, count); }

uint16_t own_program_path(char* buffer, uint16_t capacity)
{
    // readlink adds no terminating zero, so one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", buffer, capacity - 1);
    if (n <= 0) {
        buffer[0] = 0;
        return dos_file_not_found;
    }
    buffer[n] = 0;
    return dos_ok;
}

namespace {

bool copy_path(const std::string& path, char* buffer, uint16_t capacity)
{
    // A length equal to capacity is refused too, as the zero needs a byte: a path of 4 characters
    // needs a capacity of 5. The buffer is then left untouched.
    if (path.size() >= capacity) return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

bool is_program_file(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Where a shell finds a command without a folder: the first PATH entry that
// holds it as a program (an empty entry is the current folder).
std::string path_entry_program(const char* name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr || *name == 0) return {};
    for (const char* entry = path;; ++entry) {
        const char* end = std::strchr(entry, path_list_separator);
        const std::string dir(entry, end ? static_cast<size_t>(end - entry) : std::strlen(entry));
        const std::string candidate = dir.empty() ? std::string(name) : dir + "/" + name;
        if (is_program_file(candidate)) return candidate;
        if (end == nullptr) return {};
        // The loop's ++entry then steps past the separator. An empty entry between two separators
        // thus still gets its turn, and so does one after a trailing separator.
        entry = end;
    }
}

} // namespace

uint16_t invoked_program_path(const char* command_name, char* buffer, uint16_t capacity)
{
    // A name with a slash is taken as it is, without a check that the file exists. When PATH gives
    // nothing, or the path does not fit the buffer, the running program's own path is used.
    const std::string found = std::strchr(command_name, '/') ? std::string(command_name)
                                                               : path_entry_program(command_name);
    if (!found.empty() && copy_path(found, buffer, capacity)) return dos_ok;
    return own_program_path(buffer, capacity);
}

uint16_t current_dir(char* buffer, uint16_t capacity)
{
    // A buffer too small for the path fails here as well, with the same code as a folder that is
    // gone.
    if (getcwd(buffer, capacity) == nullptr) {
        buffer[0] = 0;
        return dos_path_not_found;
    }
    return dos_ok;
}

} // namespace platform
