// The user's home folder: HOME or, without it, the user database's, as a
// shell takes it; nullptr when neither gives one.
#pragma once

namespace platform::posix {

const char* home_folder();

} // namespace platform::posix
