// What runpick says outside its menu: the usage text, a fatal message, the
// warning of too many programs.
#pragma once
#include "common/pstring.h"

bool usage_requested();
[[noreturn]] void show_usage();
[[noreturn]] void fatal_message(Text text);
void warn_too_many();
// Where the launcher's menu has nothing to offer, where any program counts
// (platform::menu_of_any_program): its folder as the message shows it, and
// the message that the named programs are missing, with their names.
String255 shown_folder();
[[noreturn]] void fatal_missing_programs();
