/*
 * Finds the image section in a 64-bit little-endian ELF file, or builds a copy of an engine with
 * that section attached. Both paths begin with read_tables and read_names, which check offsets and
 * sizes against the file before reading, so that later steps can index the section table directly.
 * Finding then scans the table for a match. Attaching edits its own copy of the table and names,
 * lays out the new file in out, and points the copied header at the new table last.
 */
#include "book/hosted/elf_section.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr size_t elf_header_size = 64;
constexpr size_t section_header_size = 64;
constexpr uint32_t progbits = 1, nobits = 8;
constexpr size_t max_sections = 4096;          // far more than a program has
constexpr uint64_t max_name_table = 1 << 20;

// Reads a little-endian number of up to 8 bytes from its last byte down: 34 12 with width 2 gives
// 0x12, then 0x1234.
uint64_t get(const uint8_t* p, int width)
{
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

void put(uint8_t* p, int width, uint64_t value)
{
    for (int i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The fields of the ELF header and of a section header that are used here.
struct Elf {
    uint64_t phoff, shoff;
    uint64_t phentsize, phnum, shnum, shstrndx;
};
struct Section {
    uint64_t name, type, flags, offset, size;
};

// The sh_ offsets count from the start of a section header, the e_ ones from the start of the
// file.
enum : int { sh_name = 0, sh_type = 4, sh_flags = 8, sh_offset = 24, sh_size = 32, e_shoff = 0x28, e_shnum = 0x3C };
constexpr uint64_t shf_alloc = 2;

Section section_at(const uint8_t* h)
{
    return {get(h + sh_name, 4), get(h + sh_type, 4), get(h + sh_flags, 8), get(h + sh_offset, 8),
            get(h + sh_size, 8)};
}

bool in_file(uint64_t offset, uint64_t size, uint64_t file_size)
{
    // Subtracting after the first test avoids the wrap that offset + size could suffer with huge
    // values from a damaged table.
    return offset <= file_size && size <= file_size - offset;
}

// The ELF header and the section table, checked to lie in the file.
bool read_tables(uint64_t file_size, const ReadAt& read_at, Elf& elf, std::vector<uint8_t>& table)
{
    uint8_t h[elf_header_size];
    static const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1};   // 64-bit, little-endian
    if (!read_at(0, h, sizeof h) || std::memcmp(h, ident, sizeof ident) != 0) return false;
    elf = {get(h + 0x20, 8), get(h + e_shoff, 8), get(h + 0x36, 2), get(h + 0x38, 2),
           get(h + e_shnum, 2), get(h + 0x3E, 2)};
    // Callers of section_at step by 64 bytes, so another entry size is refused. The section limit
    // also bounds the allocation below, to 4096 * 64 = 262144 bytes.
    if (get(h + 0x3A, 2) != section_header_size || elf.shnum == 0 || elf.shnum > max_sections ||
        elf.shstrndx >= elf.shnum || !in_file(elf.shoff, elf.shnum * section_header_size, file_size))
        return false;
    table.resize(elf.shnum * section_header_size);
    return read_at(elf.shoff, table.data(), table.size());
}

bool read_names(uint64_t file_size, const ReadAt& read_at, const Section& names, std::vector<uint8_t>& out)
{
    if (names.size > max_name_table || !in_file(names.offset, names.size, file_size)) return false;
    out.resize(names.size);
    return read_at(names.offset, out.data(), out.size());
}

bool named_image(const std::vector<uint8_t>& names, uint64_t name)
{
    const size_t length = sizeof image_section_name;   // with its end
    // The length is 11 with the ending zero, so a longer name that merely starts the same way does
    // not match.
    return name <= names.size() && names.size() - name >= length &&
           std::memcmp(names.data() + name, image_section_name, length) == 0;
}

// Where the name table holds the section's name; npos when it does not.
size_t image_name_in(const std::vector<uint8_t>& names)
{
    // Tries every offset, not just the starts of names: the tail of a longer name serves too,
    // since a section refers to its name by offset alone.
    for (size_t at = 0; at < names.size(); ++at)
        if (named_image(names, at)) return at;
    return std::string::npos;
}

// The end of everything the engine's file form needs: headers, segments,
// and the contents of every section that is not written anew; past the
// file's end when a table says something outside it.
template <typename Anew>
uint64_t needed_end(const std::vector<uint8_t>& engine, const Elf& elf, const std::vector<uint8_t>& table,
                    Anew anew)
{
    // One past the file's size marks failure: it stops both loops, and the caller recognises it by
    // end > engine.size().
    const uint64_t beyond = engine.size() + 1;
    uint64_t end = std::max<uint64_t>(elf_header_size, elf.phoff + elf.phnum * elf.phentsize);
    const auto include = [&](uint64_t offset, uint64_t size) {
        end = in_file(offset, size, engine.size()) ? std::max(end, offset + size) : beyond;
    };
    for (uint64_t i = 0; i < elf.phnum && end != beyond; ++i) {
        // The segment's size in the file, read below, ends at byte 40 of its program header.
        if (elf.phentsize < 40) return beyond;
        const uint8_t* p = engine.data() + elf.phoff + i * elf.phentsize;
        include(get(p + 8, 8), get(p + 32, 8));
    }
    for (uint64_t i = 1; i < elf.shnum && end != beyond; ++i) {
        const Section s = section_at(table.data() + i * section_header_size);
        // A nobits section occupies no bytes in the file, so its offset and size must not extend
        // the part that is kept.
        if (!anew(i) && s.type != nobits) include(s.offset, s.size);
    }
    return end;
}

} // namespace

ReadAt memory_reader(const uint8_t* file, size_t size)
{
    // The reader holds just the pointer, so the memory must outlive it.
    return [file, size](uint64_t offset, uint8_t* to, size_t count) {
        if (!in_file(offset, count, size)) return false;
        if (count > 0) std::memcpy(to, file + offset, count);
        return true;
    };
}

bool find_image_section(uint64_t file_size, const ReadAt& read_at, uint64_t& offset, uint64_t& size)
{
    Elf elf;
    std::vector<uint8_t> table, names;
    if (!read_tables(file_size, read_at, elf, table) ||
        !read_names(file_size, read_at, section_at(table.data() + elf.shstrndx * section_header_size), names))
        return false;
    // Entry 0 is ELF's reserved null section, so the search starts at 1. offset and size are set
    // only on success.
    for (uint64_t i = 1; i < elf.shnum; ++i) {
        const Section s = section_at(table.data() + i * section_header_size);
        if (s.type == progbits && named_image(names, s.name) && in_file(s.offset, s.size, file_size)) {
            offset = s.offset;
            size = s.size;
            return true;
        }
    }
    return false;
}

// The new file: the engine's needed bytes; the sections written anew (the
// name table, with the section's name added when it lacked it, and the
// sections past an old image that no segment loads, where strip leaves its
// name table and a debug link: the old image is closed up); the section
// table; and the section's contents last.
bool attach_in_section(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& contents,
                       std::vector<uint8_t>& out)
{
    Elf elf;
    std::vector<uint8_t> table, names;
    const ReadAt read_at = memory_reader(engine.data(), engine.size());
    if (!read_tables(engine.size(), read_at, elf, table)) return false;
    if (!read_names(engine.size(), read_at, section_at(table.data() + elf.shstrndx * section_header_size), names))
        return false;
    // One past the last entry means that the engine has no such section yet; that is also where
    // the new entry will go.
    uint64_t index = elf.shnum;
    for (uint64_t i = 1; i < elf.shnum; ++i)
        if (named_image(names, section_at(table.data() + i * section_header_size).name)) index = i;
    // needed_end reads the program headers straight from engine and relies on this check.
    if (!in_file(elf.phoff, elf.phnum * elf.phentsize, engine.size())) return false;
    // Without an old image, UINT64_MAX keeps the offset test in anew from matching a section.
    const uint64_t image_at =
        index < elf.shnum ? section_at(table.data() + index * section_header_size).offset : UINT64_MAX;
    const auto anew = [&](uint64_t i) {
        const Section s = section_at(table.data() + i * section_header_size);
        // Sections with shf_alloc belong to the loaded program and keep their place, because
        // segments refer to file offsets.
        return i == index || i == elf.shstrndx || (s.offset > image_at && (s.flags & shf_alloc) == 0);
    };
    const uint64_t end = needed_end(engine, elf, table, anew);
    if (end > engine.size()) return false;
    out.assign(engine.begin(), engine.begin() + static_cast<std::ptrdiff_t>(end));

    size_t name = image_name_in(names);
    if (name == std::string::npos) {
        name = names.size();
        // Adding at the end leaves the name offsets in the other entries valid.
        names.insert(names.end(), image_section_name, image_section_name + sizeof image_section_name);
    }
    for (uint64_t i = 1; i < elf.shnum; ++i) {
        uint8_t* entry = table.data() + i * section_header_size;
        const Section s = section_at(entry);
        if (i == index || !anew(i) || s.type == nobits) continue;
        if (i != elf.shstrndx && !in_file(s.offset, s.size, engine.size())) return false;
        // Rounds the length up to a multiple of 8, filling with zeros: 1001 becomes 1008.
        out.resize((out.size() + 7) & ~size_t{7});
        // s was read before this change, so it still has the old offset that the copy from engine
        // needs.
        put(entry + sh_offset, 8, out.size());
        if (i == elf.shstrndx) {
            put(entry + sh_size, 8, names.size());
            out.insert(out.end(), names.begin(), names.end());
        } else {
            out.insert(out.end(), engine.begin() + static_cast<std::ptrdiff_t>(s.offset),
                       engine.begin() + static_cast<std::ptrdiff_t>(s.offset + s.size));
        }
    }
    if (index == elf.shnum) table.resize(table.size() + section_header_size);
    // Taken after the resize, which may move the table's storage.
    uint8_t* entry = table.data() + index * section_header_size;
    std::memset(entry, 0, section_header_size);
    out.resize((out.size() + 7) & ~size_t{7});
    const uint64_t table_offset = out.size();
    put(entry + sh_name, 4, name);
    put(entry + sh_type, 4, progbits);
    // The contents directly follow the table: with the table at 1008 and 6 entries of 64 bytes,
    // they start at 1008 + 384 = 1392.
    put(entry + sh_offset, 8, table_offset + table.size());
    put(entry + sh_size, 8, contents.size());
    put(entry + 48, 8, 1);   // alignment
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), contents.begin(), contents.end());
    // The copied header still describes the old table until these two writes. Its name table index
    // stays right because entries keep their positions.
    put(out.data() + e_shoff, 8, table_offset);
    put(out.data() + e_shnum, 2, table.size() / section_header_size);
    return true;
}

} // namespace platform
