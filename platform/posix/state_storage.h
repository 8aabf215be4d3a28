// Where the viewer's state file lies, and reading and writing it. A file or
// folder that cannot be read or written costs nothing but what it would
// have kept: no message, and no wait (a FIFO in its place is opened without
// waiting for a writer, and never read).
#pragma once
#include <climits>
#include "platform/posix/state_file.h"

namespace platform::state {

// $XDG_STATE_HOME/bookview/state (an absolute XDG_STATE_HOME), else
// ~/.local/state/bookview/state, in path (PATH_MAX bytes); false, with path
// empty, without a home folder or when the name is too long.
bool state_path(char* path);

// The file's records in records: none when it is missing, no regular file,
// larger than max_state_bytes, unreadable or not a state file.
void read_state_file(const char* path, StateRecords& records);

// The records as the file's whole new content, its folders made (mode 0700)
// where they are missing; false when that cannot be done.
bool write_state_file(const char* path, const StateRecords& records);

} // namespace platform::state
