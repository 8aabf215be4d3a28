// The POSIX viewer's side of what it remembers between runs
// (platform/reading_state.h): turned on by its main program for the book
// attached to it.
#pragma once
#include <cstdint>

namespace platform {

// Remembers the places and searches of the attached book, whose image has
// this checksum, in the state file: reads the file now and writes it when
// the book is closed. BOOKVIEW_STATE=off keeps it off. Without this call the
// viewer keeps its searches for the run alone and no place.
void use_reading_state(uint32_t image_crc);

// The checksum of the image that attached_book found.
uint32_t attached_image_crc();

} // namespace platform
