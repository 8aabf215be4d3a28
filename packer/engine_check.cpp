/*
 * Decides from the bytes alone whether a file is a complete ELF program for this machine or a
 * complete DOS program. The first bytes choose the format, and one checker for each then tests
 * that what the headers name lies within the file. Nothing is run or changed; the first fault
 * found comes back as a phrase that the caller puts after the file's name, and an empty string
 * means none was found.
 */
#include "packer/engine_check.h"
#include <elf.h>
#include <link.h>
#include <cstring>

namespace {

// The ELF file form of the programs this machine runs.
#if defined(__x86_64__)
constexpr unsigned this_machine = EM_X86_64;
#elif defined(__i386__)
constexpr unsigned this_machine = EM_386;
#elif defined(__aarch64__)
constexpr unsigned this_machine = EM_AARCH64;
#elif defined(__arm__)
constexpr unsigned this_machine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned this_machine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned this_machine = EM_PPC64;
#elif defined(__powerpc__)
constexpr unsigned this_machine = EM_PPC;
#elif defined(__s390__)
constexpr unsigned this_machine = EM_S390;
#elif defined(__mips__)
constexpr unsigned this_machine = EM_MIPS;
#elif defined(__loongarch__)
constexpr unsigned this_machine = EM_LOONGARCH;
#else
#error "name the ELF machine number of this machine"
#endif
// Word size and byte order are those bookpack was built with, so a 32-bit build refuses a 64-bit
// engine even on a 64-bit system.
constexpr unsigned char this_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char this_data = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Compares by subtraction because offset + size could wrap around for values taken from a broken
// header. With a file of 120 bytes, offset 100 and size 50 fail, as 50 is more than the 20 left;
// offset 120 with size 0 passes.
bool in_file(uint64_t offset, uint64_t size, size_t file_size)
{
    return offset <= file_size && size <= file_size - offset;
}

// The program headers, each segment's bytes and the section headers in the
// file: a program cut short has lost some of them.
std::string elf_problem(const std::vector<uint8_t>& file)
{
    ElfW(Ehdr) h;
    if (file.size() < sizeof h) return "its ELF header is cut short";
    std::memcpy(&h, file.data(), sizeof h);
    if (h.e_ident[EI_CLASS] != this_class || h.e_ident[EI_DATA] != this_data || h.e_machine != this_machine)
        return "an ELF file for another kind of machine";
    // ET_DYN is let through because position-independent executables carry that type.
    if (h.e_type != ET_EXEC && h.e_type != ET_DYN) return "an ELF file that is not a program";
    if (h.e_phentsize != sizeof(ElfW(Phdr)) || h.e_phnum == 0 ||
        !in_file(h.e_phoff, uint64_t{h.e_phnum} * sizeof(ElfW(Phdr)), file.size()))
        return "its program headers are broken or outside the file";
    for (unsigned i = 0; i < h.e_phnum; ++i) {
        ElfW(Phdr) p;
        std::memcpy(&p, file.data() + h.e_phoff + i * sizeof p, sizeof p);
        if (!in_file(p.p_offset, p.p_filesz, file.size())) return "a segment lies past the file's end";
    }
    // Section headers may be absent altogether, as a program runs without them; they are checked
    // only when the header counts some.
    if (h.e_shnum != 0 && (h.e_shentsize != sizeof(ElfW(Shdr)) ||
                           !in_file(h.e_shoff, uint64_t{h.e_shnum} * sizeof(ElfW(Shdr)), file.size())))
        return "its section headers are broken or outside the file";
    return "";
}

// Low byte first whatever this machine's order: 0x34, 0x12 gives 0x1234. The caller must have made
// sure that at + 1 is inside the file.
uint16_t word_at(const std::vector<uint8_t>& file, size_t at)
{
    return static_cast<uint16_t>(file[at] | file[at + 1] << 8);
}

// The MZ header: the load image it names, its own size and its relocation
// table, all within the file.
std::string dos_problem(const std::vector<uint8_t>& file)
{
    constexpr size_t header_size = 28;
    if (file.size() < header_size) return "its DOS program header is cut short";
    const uint32_t last_page = word_at(file, 2), pages = word_at(file, 4), relocations = word_at(file, 6),
                   header = word_at(file, 8) * 16u, relocation_table = word_at(file, 0x18);
    if (pages == 0 || last_page >= 512) return "its DOS program header gives no sound size";
    // The last page may be partly used, and 0 means it is full: 3 pages with 100 in the last give
    // 1536 - 412 = 1124 bytes. Bytes after that are accepted.
    const uint32_t image = pages * 512 - (last_page == 0 ? 0 : 512 - last_page);
    if (image > file.size()) return "it is shorter than its DOS program header says";
    if (header < header_size || header > image || relocation_table + relocations * 4 > image)
        return "its DOS program header gives no sound size";
    return "";
}

} // namespace

std::string engine_problem(const std::vector<uint8_t>& engine)
{
    if (engine.size() >= 4 && std::memcmp(engine.data(), ELFMAG, SELFMAG) == 0) return elf_problem(engine);
    if (engine.size() >= 2 && engine[0] == 'M' && engine[1] == 'Z') return dos_problem(engine);
    return "neither an ELF program nor a DOS program";
}
