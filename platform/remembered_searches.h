// Folder searches that remember their answer between runs (the terminal
// target only). Between recall_searches and keep_searches, find_first for
// one name (no wildcards) in a folder takes the answer a former run found
// there when the folder is unchanged since (the same device, inode,
// modification and change times) and was already settled then; every other
// folder is searched. keep_searches writes what was learnt, whole or not
// at all, to the cache file of that name in the user's cache folder
// ($XDG_CACHE_HOME/bookview/, ~/.cache/bookview/ when unset). A cache that
// cannot be read or written changes nothing but the cost.
#pragma once

namespace platform {

void recall_searches(const char* cache_name);
void keep_searches();

} // namespace platform
