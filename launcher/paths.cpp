// Paths as the launcher builds them: its own name and directory out of its
// program path, and a directory joined to a file name.
#include "launcher/launcher_state.h"
#include "launcher/paths.h"

namespace {

// Where a path's last part starts: after a "\", "/" or ":" on DOS; on a
// platform whose separator is "/" the other two are ordinary name characters.
bool ends_path_part(uint8_t ch)
{
    if (platform::path_separator == '/') return ch == '/';
    return ch == '\\' || ch == '/' || ch == ':';
}

int zero_ended_length(const char* s)
{
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

} // namespace

// A directory that leaves no room for the search mask's "*.EXE", or a name
// over 255 characters, cannot be held whole: false, and nothing is cut.
bool locate_self()
{
    const char* path = platform::param_str(0);
    const int length = zero_ended_length(path);
    int name_start = length;
    while (name_start > 0 && !ends_path_part(static_cast<uint8_t>(path[name_start - 1]))) --name_start;

    static const char mask[] = "*.EXE";
    const int mask_length = sizeof mask - 1;
    if (name_start + mask_length > String255::capacity || length - name_start > String255::capacity)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(path);
    launcher.own_name.assign(bytes + name_start, length - name_start);
    launcher.home_dir.assign(bytes, name_start);
    launcher.search_mask.assign(launcher.home_dir);
    launcher.search_mask.append(mask);
    return true;
}

void join_path(char* out, Text dir, Text name)
{
    int n = 0;
    for (int i = 0; i < dir.length(); ++i) out[n++] = static_cast<char>(dir[i]);
    for (int i = 0; i < name.length(); ++i) out[n++] = static_cast<char>(name[i]);
    out[n] = 0;
}
