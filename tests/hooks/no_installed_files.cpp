// The tests' machine has no installed files, whatever this machine holds:
// a test that wants some names its own places.
#include "platform/posix/installed_files.h"

namespace {

const bool no_installed_files = [] {
    platform::posix::installed_places.count = 0;
    return true;
}();

} // namespace
