// Finding a launch line's program: the name as given (relative to the
// current directory unless it carries a directory), then in each directory
// of PATH; when that finds nothing and the name holds no ".", the same with
// ".com" and then with ".exe" added. Only a regular file that the user may
// execute counts; names match ignoring case when there is no exact match.
#include "platform/exec.h"
#include "platform/host.h"
#include "viewer/launch/child_run.h"

namespace {

enum Probe : uint8_t { probe_absent, probe_found, probe_too_long };

constexpr const char* name_forms[] = {"", ".com", ".exe"};

int zero_ended_length(const char* s)
{
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

bool holds(Text t, uint8_t ch)
{
    for (int i = 0; i < t.length(); ++i)
        if (t[i] == ch) return true;
    return false;
}

// dir (dir_length characters, none for the name as given), the separator
// unless dir ends in one, the name and the suffix: a program there?
Probe probe(const char* dir, int dir_length, Text name, const char* suffix, ProgramPath& path)
{
    const bool separator = dir_length > 0 && dir[dir_length - 1] != platform::path_separator;
    const int suffix_length = zero_ended_length(suffix);
    if (dir_length + separator + name.length() + suffix_length > ProgramPath::capacity) return probe_too_long;
    path.clear();
    path.append(reinterpret_cast<const uint8_t*>(dir), dir_length);
    if (separator) path.push(platform::path_separator);
    path.append(name.chars, name.length());
    path.append(suffix);
    char zero_ended[ProgramPath::capacity + 1];
    path.to_zero_ended(zero_ended);
    return platform::file_is_executable(zero_ended) ? probe_found : probe_absent;
}

// The name as given, then in each directory of PATH (empty entries skipped:
// the current directory came first already). An absolute name is only
// itself.
Probe search(Text name, const char* suffix, ProgramPath& path)
{
    const Probe here = probe("", 0, name, suffix, path);
    if (here != probe_absent || name[0] == platform::path_separator) return here;
    const char* list = platform::get_env("PATH");
    if (list == nullptr) return probe_absent;
    while (*list != 0) {
        int length = 0;
        while (list[length] != 0 && list[length] != platform::path_list_separator) ++length;
        if (length > 0) {
            const Probe there = probe(list, length, name, suffix, path);
            if (there != probe_absent) return there;
        }
        list += list[length] == 0 ? length : length + 1;
    }
    return probe_absent;
}

} // namespace

uint16_t find_program(Text name, ProgramPath& path)
{
    path.clear();
    if (name.length() == 0) return platform::dos_file_not_found;
    const int forms = holds(name, '.') ? 1 : 3;
    for (int form = 0; form < forms; ++form) {
        const Probe found = search(name, name_forms[form], path);
        if (found == probe_found) return platform::dos_ok;
        if (found == probe_too_long) {
            path.clear();
            return platform::dos_path_not_found;
        }
    }
    path.clear();
    return platform::dos_file_not_found;
}
