// runpick's own place, and paths made of a folder and a name.
#pragma once
#include "common/pstring.h"

bool locate_self();
// Writes a zero-ended "dir" + "name" into out, which holds 512 bytes: a path
// is never cut, whatever the lengths of its two parts.
constexpr int joined_path_capacity = 512;
void join_path(char* out, Text dir, Text name);
