// What find_first asks of the remembered searches.
#pragma once
#include <sys/stat.h>
#include <cstdint>

namespace platform::posix {

// The name a former search for pattern found in the folder (empty when it
// found none); false when there is no answer to trust.
bool recalled(const struct stat& dir, const char* pattern, uint8_t attr, const char** name);
// What this search found (nullptr: nothing), when searches are remembered.
void remember(const struct stat& dir, const char* pattern, uint8_t attr, const char* name);

} // namespace platform::posix
