// What runpick says outside its menu: the usage text, a fatal message, the
// warning of too many programs.
#pragma once
#include "common/pstring.h"

bool usage_requested();
[[noreturn]] void show_usage();
[[noreturn]] void fatal_message(Text text);
void warn_too_many();
