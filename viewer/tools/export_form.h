// The form an export writes its lines in, each target's own: the DOS
// programs write the book's bytes with CR LF (viewer/tools/dos/); the
// terminal target writes UTF-8 with LF, every character as the screen shows
// it, unless BOOKVIEW_EXPORT=cp437 asks for the DOS bytes (viewer/tools/posix/).
#pragma once
#include <cstdint>

// Book line n after the margin blanks, with its line end, through the
// output sink; nothing for a line the export leaves out.
void put_export_line(uint16_t line);
void put_export_line_end();
