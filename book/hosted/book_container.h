// A book image held by hosted code (the packer, the loader, the tests): its
// layout into blocks, its file form, the check of its structure, and its
// attachment to the end of an engine executable.
//
// File form of an image: the 36960-byte header, then every block as a
// little-endian word holding its size followed by its bytes.
// An attached image is followed by a 16-byte trailer: the 8 bytes of
// attached_magic, the image's size and its CRC-32, both 32-bit
// little-endian. In an ELF engine the two are the contents of a section of
// their own at the file's end (see elf_section.h); other engines (DOS
// programs) have them appended.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "book/book_check.h"
#include "book/book_header.h"
#include "platform/book.h"
#include "book/hosted/elf_section.h"

namespace platform {

struct StoredBook {
    std::unique_ptr<BookHeader> header;
    std::vector<std::vector<uint8_t>> blocks;
};

// A book with a zeroed header and no blocks.
StoredBook empty_book();

// Sets what a new book's header starts with: phrases packed, colour
// scheme 1 and its colours, menu style 1, printing and files allowed.
void default_header(BookHeader& h);

// The pointers the engine is given (attach_book).
BookParts parts_of(const StoredBook& book);

// Lays lines, each already ending with byte 13, into the book's blocks: the
// first book_lines are the book's lines, the rest the text-form menu's.
// block_last_lines gives the last line of every block but the last one,
// which takes the remaining lines. Sets block_count, block_last_line,
// line_count, line_offset and text_menu_line_count.
void place_lines(StoredBook& book, const std::vector<std::string>& lines, uint16_t book_lines,
                 const std::vector<uint16_t>& block_last_lines);

// The header's counts and offsets checked against the blocks, so that the
// engine, which trusts the image, never reads outside it. Empty when sound,
// else what is wrong.
std::string check_book(const StoredBook& book);

std::vector<uint8_t> image_bytes(const StoredBook& book);
// Reads an image in file form and checks it; empty when sound, else what is wrong.
std::string read_image(const uint8_t* data, size_t size, StoredBook& book);

// Where the blocks of an image in file form lie in it.
struct ImageBlocks {
    int count = 0;
    size_t offset[max_blocks];   // from the image's start
    uint32_t size[max_blocks];
};
// A byte of an image of a known size, by its offset in it.
using ImageByte = std::function<uint8_t(size_t offset)>;
// Finds them and checks the image as read_image does, given its header and
// reading only the few bytes that say where its blocks lie and how they end,
// taking no memory: the fault, its text null when the image is sound.
BookFault image_fault(const BookHeader& header, size_t size, const ImageByte& byte, ImageBlocks& found);

constexpr size_t trailer_size = 16;
constexpr char attached_magic[9] = "BOOKIMG1";
uint32_t crc32(const uint8_t* data, size_t size);
// The CRC's state (from crc32_start) carried over more bytes, for an image
// read in pieces: crc32_end of the last one is the image's CRC.
uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size);

enum class Attached { none, cut_short, damaged, present };
struct AttachedImage {
    Attached state;
    size_t image_start;
    size_t image_size;
    uint32_t crc;            // the trailer's checksum of the image
};
// Where a book executable holds its image, from the trailer at the file's
// end, else from the ELF section (where strip leaves it, not at the end).
// The state is none, cut_short or present; the checksum is not yet compared.
// The one search for the image, for the loader and bookpack alike.
AttachedImage locate_image(uint64_t file_size, const ReadAt& read_at);
// locate_image on a file in memory, with the checksum compared.
AttachedImage find_attached(const uint8_t* file, size_t size);
AttachedImage find_attached(const std::vector<uint8_t>& file);
// The message for a state other than present.
const char* attached_problem(Attached state);

// An engine file with the image attached in place of any it carried.
std::vector<uint8_t> attach_image(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& image);

} // namespace platform
