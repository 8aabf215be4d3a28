// Messages on standard error name files and quote text that others wrote:
// such text could hold characters that the terminal obeys instead of
// showing (ESC, the C1 controls such as U+009B) or that turn the rest of the
// line around (U+202E). This shows them as escapes instead.
#pragma once
#include <cstddef>
#include <string>

// The text with control characters and bytes that are not UTF-8 as \x1b,
// C1 controls and invisible or bidirectional format characters as \u009b.
std::string visible_text(const std::string& text);
// The same into out, which has room bytes (a '\0' ends it; what does not fit
// is left out), taking no memory: for a refusal when memory has run out.
void visible_text(const char* text, char* out, size_t room);
