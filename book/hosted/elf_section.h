// A book image in an ELF executable: a section of its own, ".bookimage",
// holding the image and its trailer, so that strip, which drops whatever
// lies outside the sections, keeps the book. bookpack puts the section at
// the file's end, where the trailer is found without reading the ELF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Reads size bytes at the file's offset into to; false when it cannot.
using ReadAt = std::function<bool(uint64_t offset, uint8_t* to, size_t size)>;

// Reads from a file held in memory.
ReadAt memory_reader(const uint8_t* file, size_t size);

constexpr char image_section_name[] = ".bookimage";

// The engine as a 64-bit little-endian ELF file with the section holding
// contents, in place of any such section it had; false when the engine is
// no ELF file of that kind or its tables cannot be read.
bool attach_in_section(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& contents,
                       std::vector<uint8_t>& out);

// Where the section lies in an ELF file; false when the file has none.
bool find_image_section(uint64_t file_size, const ReadAt& read_at, uint64_t& offset, uint64_t& size);

} // namespace platform
