// Finding the help file: "HELP.DOC" in the current directory, then in
// every directory of the PATH. When start-up looks is each target's own
// (dos/, posix/ beside this file).
#include "common/pstring.h"
#include "platform/host.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/viewer.h"

namespace {

constexpr int max_dir = 255;

using PathText = PString<255>;

bool ends_with_separator(const PathText& dir)
{
    if (dir.empty()) return false;
    const uint8_t last = dir[dir.len - 1];
    // A drive name ("C:") needs no separator either, where ':' is not the
    // list separator.
    return last == platform::path_separator ||
           (platform::path_list_separator != ':' && last == ':');
}

// path, a separator unless path is empty or ends with one, then part.
template <typename Part>
void append_separated(PathText& path, const Part& part)
{
    if (!path.empty() && !ends_with_separator(path)) path.push(platform::path_separator);
    path.append(part);
}

// From the root, or from a drive name ("C:\HELP", where ':' is not the list
// separator).
bool is_absolute(const PathText& dir)
{
    if (dir.empty()) return false;
    return dir[0] == platform::path_separator ||
           (platform::path_list_separator != ':' && dir.len >= 2 && dir[1] == ':');
}

// The full path of the help file in dir, when a disk file (not a directory,
// a volume label, a device or a pipe) of that name is there and its full path
// fits help_path.
bool look_in(const PathText& dir)
{
    PathText mask{};
    mask.assign(dir);
    append_separated(mask, help_file_name);
    char zero_ended[PathText::capacity + 1];
    mask.to_zero_ended(zero_ended);
    platform::FindData found;
    if (platform::find_first(zero_ended, 0, &found) != platform::dos_ok) return false;
    platform::find_close(&found);

    PathText full{};
    if (!is_absolute(dir)) {
        char cwd[max_dir + 1];
        if (platform::current_dir(cwd, sizeof cwd) != platform::dos_ok) return false;
        full.assign(cwd);
    }
    const bool here = dir.len == 1 && dir[0] == '.';
    if (!here) append_separated(full, dir);
    append_separated(full, found.name);
    // A cut path would name another file: look further instead.
    if (full.len > view.help_path.capacity) return false;
    full.to_zero_ended(zero_ended);
    uint16_t handle, error;
    if (!open_help_at(zero_ended, handle, error)) return false;
    platform::file_close(handle);
    view.help_path.assign(full);
    return true;
}

// Each entry of "." and the PATH in turn; empty entries are skipped.
bool search_path_list()
{
    PathText dir{};
    dir.assign(".");
    if (look_in(dir)) return true;
    const char* list = platform::get_env_nocase("path");
    if (list == nullptr) return false;
    while (*list != 0) {
        dir.clear();
        for (; *list != 0 && *list != platform::path_list_separator; ++list)
            dir.push(static_cast<uint8_t>(*list));
        if (*list != 0) ++list;
        if (!dir.empty() && look_in(dir)) return true;
    }
    return false;
}

} // namespace

bool open_help_at(const char* path, uint16_t& handle, uint16_t& error)
{
    error = platform::file_open(path, platform::access_read, &handle);
    if (error != platform::dos_ok) return false;
    if (!platform::file_is_device(handle)) return true;
    platform::file_close(handle);
    return false;
}

void find_help_on_path()
{
    view.help_path.clear();
    view.help_available = search_path_list();
}
