// A file written whole beside the file it replaces and only then put in its
// place, so that nothing under the name is ever half written and a failure
// leaves the old file as it was. Hosted code that bookpack's output and the
// host's files share.
#pragma once
#include <cstddef>
#include <string>

namespace platform::whole_file {

// The file a name leads to through its links, dangling ones included: the
// one replaced, so that a link stays a link. The name itself when it is no
// link; a link that loops is left as it is.
std::string place_of(const std::string& path);

// A file without a name in the folder of place, open for writing; -1 (errno
// set) where the file system has no such files.
int open_unnamed(const std::string& place);

// Gives the unnamed file a free name beside place, returned in name; false
// with errno set when it cannot.
bool name_unnamed(int fd, const std::string& place, std::string& name);

// Makes the size bytes the whole content of the file path leads to: written
// into an unnamed file beside it (a temporary NAME.XXXXXX where the file
// system has none), synced, and renamed over it. A new file is the user's
// alone (mode 0600). False, with the old file as it was, when any step
// fails, and when what the path leads to is there but no regular file (a
// folder, a device, a FIFO): that is never replaced.
bool replace_file(const std::string& path, const char* bytes, size_t size);

} // namespace platform::whole_file
