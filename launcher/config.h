// runpick.cfg: titles, colours, NO PAUSE and the named programs.
#pragma once
#include "common/pstring.h"

void read_config();
String255 trim_spaces(Text text);
// Text of the configuration file or of a file name as the menu shows it:
// UTF-8 in code page 437, other bytes as they are.
String255 shown(Text text);
