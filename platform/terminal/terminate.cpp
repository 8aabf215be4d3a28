// The C++ runtime's own handler for an uncaught exception prints the
// exception's type by name, which links its whole name demangler into every
// program. Ours ends the program the same way, without the name.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

} // namespace __gnu_cxx
