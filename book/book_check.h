// The structure check of a book image, which bookpack and every loader
// apply: the header's counts and offsets against the blocks, so that the
// engine, which trusts the image, never reads outside it.
#pragma once
#include <cstdint>
#include "book/book_header.h"

// What the check needs of a stored block.
struct BlockShape {
    uint32_t size;
    uint8_t last_byte;
};

// A fault: a text in which each '#' stands for the next number; no text
// when the image is sound.
struct BookFault {
    const char* text;
    uint32_t numbers[2];
};

// The faults of the file form (a size word before every block), found by
// whoever reads the blocks.
namespace book_fault {
constexpr const char* too_short = "shorter than a book header";
constexpr const char* block_count = "the block count is not 1 to 7";
constexpr const char* block_missing = "block # is missing";
constexpr const char* block_cut_short = "block # is cut short";
constexpr const char* trailing_bytes = "bytes follow the last block";
} // namespace book_fault

// What a loader says of the image attached to its program's file.
namespace attached_fault {
constexpr const char* none = "no book image is attached (or the file was cut short)";
constexpr const char* cut_short = "the attached book image is cut short";
constexpr const char* damaged = "the attached book image is damaged (its checksum differs)";
constexpr const char* unsound = "the attached book image is unsound: ";   // then the fault
} // namespace attached_fault

// The header checked against the stored blocks (stored of them).
BookFault check_book_structure(const BookHeader& h, const BlockShape* blocks, int stored);

// The fault's text with its numbers, zero-ended, cut to fit capacity.
void format_fault(const BookFault& fault, char* out, uint16_t capacity);
