// Directory entries as DOS sees them: a name with no exact match is matched
// ignoring case, one path component at a time, and an entry's file mode
// gives its DOS attributes.
#pragma once
#include <sys/stat.h>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

struct ResolvedName {
    std::string path;   // the existing spelling where one was found, else as given
    bool parent_exists; // every directory before the last component exists
};

ResolvedName resolve_name(const char* name);
// The DOS error for a failed lookup of the name: a missing entry is file not
// found, or path not found when a directory before it is missing.
uint16_t lookup_error(const ResolvedName& name, int error_number);

// ASCII letters compared without case, as DOS compares names.
bool same_letters(char a, char b);

// The usual spellings of a name other than itself: all small letters, all
// capitals, a capital first and small letters after; in sort order,
// without repeats.
std::vector<std::string> usual_spellings(const std::string& name);

// Directories read in vain for a name are remembered (by their identity and
// change time), so that one reached by two names (/bin and /usr/bin), or
// looked in again, is not read again for it.
bool known_missing(const struct stat& dir, const std::string& name);
void note_missing(const struct stat& dir, const std::string& name);
// A directory last modified two seconds or more before moment, a time of
// the real-time clock: a change made after moment gives it another
// modification time, however coarse the file system's clock.
bool settled_before(const struct stat& dir, time_t moment);

// Read-only is a missing user write bit, hidden a name that starts with a dot
// ("." and ".." excepted), directory the file type. System, volume and
// archive are never reported.
uint8_t dos_attributes(const char* base_name, const struct stat& st);
bool read_only(const struct stat& st);

} // namespace platform::posix
