// The header's numbered entries as the viewer reads them, numbered from 1.
#pragma once
#include <cstdint>
#include "book/book_image.h"

inline uint16_t section_start(uint8_t i) { return book().section_start_line[i - 1]; }
inline PString<40>& section_name(uint8_t i) { return book().section_names[i - 1]; }
inline const PString<40>& banner_line(uint8_t i) { return book().banner_lines[i - 1]; }
