// Where the installed files are looked for, in turn; the tests set their own.
#pragma once

namespace platform::posix {

// Folders, each either absolute or relative to the folder of the program's
// own file.
struct InstalledPlaces {
    static constexpr int most = 4;
    const char* folders[most];
    int count;
};
extern InstalledPlaces installed_places;

} // namespace platform::posix
