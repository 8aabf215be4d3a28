// On DOS the help file is the one "." or the PATH holds, chosen at start.
#include "viewer/engine/viewer.h"

void find_help_file() { find_help_on_path(); }

void settle_help_path() {}
