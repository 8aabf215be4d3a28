// The files a target installs with its programs (the terminal target's
// data folder, share/bookview/). DOS installs none: there the programs'
// files lie where the user put them, and the engine finds them there.
#pragma once
#include <cstdint>

namespace platform {

// The full path of the installed readable disk file of this name: in the
// data folder of the installation that holds this program (found from the
// program's own place, so a moved installation still finds its own), beside
// the program (a build's programs), or in the data folder the build was
// made for. False when none is there or its path and ending zero do not fit
// capacity.
bool installed_file(const char* name, char* buffer, uint16_t capacity);

} // namespace platform
