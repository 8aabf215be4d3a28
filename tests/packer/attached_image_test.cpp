// A book image is checked before anything trusts it: by bookpack when it
// attaches or dumps one, and by the book executable when it starts.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "book/book_check.h"
#include "packer/book_packer.h"
#include "book/hosted/book_container.h"
#include "tests/support/run_program.h"

namespace {

const char source[] = "@title Checked\n@section One\nfirst line\n@section Two\nsecond line\n";

// Packs the source on every call, so a test owns its copy and can damage it without touching what
// another test sees.
std::vector<uint8_t> sound_image()
{
    return platform::image_bytes(pack_book(source).book);
}

// Views the front of the image as its header, so that a write through the reference changes the
// image's own bytes. The image must hold at least a whole header, and the reference dies with the
// next resize or push_back that moves the vector's storage. The cases that change the length
// therefore don't go through it.
BookHeader& header_of(std::vector<uint8_t>& image) { return *reinterpret_cast<BookHeader*>(image.data()); }

constexpr size_t first_block = sizeof(BookHeader) + 2;   // after the block's size word

// One way to spoil a sound image. The change is a function rather than an offset and a value,
// because some cases alter the length and others a field.
struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    // A part of the refusal that is enough to tell the cause; the full message may say more around
    // it.
    const char* problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.what; }

// Where a limit is tested, the value is the first one past it: 8 blocks, 16801 lines, 57 sections,
// colour scheme 19, output permission 3. Raising a limit in the checker means moving its case too.
// The image has one block, so block_last_line[0] is also the last block's last line, and the
// image's last byte is that block's last byte. Setting the second section's start to 1 stays
// inside the book but no longer lies after the first section's start, which is why it is refused
// for order and not for range.
const Damage damages[] = {
    {"no blocks", [](auto& i) { header_of(i).block_count = 0; }, "block count"},
    {"eight blocks", [](auto& i) { header_of(i).block_count = 8; }, "block count"},
    {"a block missing", [](auto& i) { header_of(i).block_count = 2; }, "block 2 is missing"},
    {"a block cut short", [](auto& i) { i.resize(i.size() - 3); }, "cut short"},
    {"bytes after the blocks", [](auto& i) { i.push_back(0); }, "bytes follow"},
    {"a header cut short", [](auto& i) { i.resize(100); }, "shorter than a book header"},
    {"no lines", [](auto& i) { header_of(i).line_count = 0; }, "line count"},
    {"too many lines", [](auto& i) { header_of(i).line_count = 16801; }, "line count"},
    {"a line outside its block", [](auto& i) { header_of(i).line_offset[3] = 60000; },
     "line 3 starts outside"},
    {"a block not ending a line", [](auto& i) { i.back() = 'x'; }, "does not end a line"},
    {"the last block's last line wrong", [](auto& i) { header_of(i).block_last_line[0] = 2; },
     "out of order"},
    {"a section outside the book", [](auto& i) { header_of(i).section_start_line[1] = 99; },
     "outside the book"},
    {"sections out of order", [](auto& i) { header_of(i).section_start_line[1] = 1; }, "ascend"},
    {"too many sections", [](auto& i) { header_of(i).section_count = 57; }, "sections"},
    {"section counts differ", [](auto& i) { header_of(i).section_start_count = 1; }, "section start count"},
    {"a title too long", [](auto& i) { header_of(i).status_title.len = 31; }, "title"},
    {"a name too long", [](auto& i) { header_of(i).section_names[0].len = 41; }, "section name"},
    {"an info line too long", [](auto& i) { header_of(i).info_line_count = 1; header_of(i).info_lines[0].len = 59; },
     "info line"},
    {"too many banner lines", [](auto& i) { header_of(i).banner_line_count = 4; }, "banner"},
    {"a colour scheme past 18", [](auto& i) { header_of(i).colour_scheme = 19; }, "colour scheme"},
    {"an output permission past 2", [](auto& i) { header_of(i).output_permission = 3; }, "output"},
};

// Three blocks holding lines 1-2, 3-4 and 5 with the menu line 6 after it:
// a line's offset is held to the size of its own block.
TEST(BookImage, EachLineIsCheckedAgainstTheBlockThatHoldsIt)
{
    // The first number is a block's size, and a line's offset must stay below it: 9 is the last
    // sound offset in the block of 10, 19 in the block of 20, 29 in the block of 30.
    const BlockShape blocks[] = {{10, 13}, {20, 13}, {30, 13}};
    const struct {
        uint16_t line, offset;
        bool sound;
    } cases[] = {{2, 9, true}, {2, 10, false}, {3, 19, true}, {3, 20, false},
                 {5, 29, true}, {5, 30, false}, {6, 29, true}, {6, 30, false}};
    for (const auto& c : cases) {
        // A new header for every case, with its other line offsets left at their initial value, so
        // that the line under test is the one thing that can be at fault.
        auto h = std::make_unique<BookHeader>();
        h->line_count = 5;
        h->text_menu_line_count = 1;
        h->block_count = 3;
        h->block_last_line[0] = 2;
        h->block_last_line[1] = 4;
        h->block_last_line[2] = 5;
        h->line_offset[c.line] = c.offset;
        // The structure check needs the header and the blocks' shapes but not their contents, so
        // no image has to be built here.
        const BookFault fault = check_book_structure(*h, blocks, 3);
        EXPECT_EQ(fault.text == nullptr, c.sound) << "line " << c.line << " at " << c.offset;
        if (!c.sound) {
            // The fault carries its numbers apart from its text. The first one must name the line
            // that was set, or the message would send the reader to the wrong line.
            EXPECT_EQ(fault.numbers[0], c.line);
        }
    }
}

// Turns a case's description into a test name, because GoogleTest accepts only letters, digits and
// underscores there: "a title too long" becomes a_title_too_long. Names must also differ within a
// suite, so two descriptions may not differ in punctuation alone.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
    return name;
}

class DamagedImages : public ::testing::TestWithParam<Damage> {};

// Runs once per entry of damages. The image is sound until apply changes it, so the refusal can
// come from that change alone.
TEST_P(DamagedImages, AreRefused)
{
    std::vector<uint8_t> image = sound_image();
    GetParam().apply(image);
    platform::StoredBook book;
    // read_image reports by its return value: an empty string for a sound image, otherwise the
    // problem in words.
    const std::string problem = platform::read_image(image.data(), image.size(), book);
    EXPECT_FALSE(problem.empty());
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(BookImage, DamagedImages, ::testing::ValuesIn(damages), case_name<Damage>);

// Holds the fast checksum to the published check value first, then to a slow version written out
// here, so that an error in the fast one's handling of left-over bytes cannot hide behind one good
// result.
TEST(BookImage, TheCheckIsTheStandardCrc32)
{
    const std::string digits = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(digits.data());
    EXPECT_EQ(platform::crc32(bytes, 9), 0xCBF43926u);
    EXPECT_EQ(platform::crc32(bytes, 0), 0u);
    // Every length up to several of the blocks taken at a time (64 bytes
    // and 16), against the bit-at-a-time definition.
    std::vector<uint8_t> data(300);
    // 37 is odd, so the first 256 entries take every byte value once before the pattern repeats.
    // Entry 7, for example, is 7 * 37 + 11 = 270, stored as 14.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    // Length 0 is included, and 300 is 4 * 64 + 2 * 16 + 12, so the longest run needs both block
    // sizes and a tail of single bytes.
    for (size_t n = 0; n <= data.size(); ++n) {
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i) {
            crc ^= data[i];
            // 0u - (crc & 1) is all ones when the low bit is set and zero when it is clear, so the
            // polynomial is mixed in exactly when a one is shifted out. The polynomial is in its
            // bit-reversed form, which goes with shifting to the right.
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        // The register starts as all ones and is inverted at the end. With no bytes that gives
        // ~0xFFFFFFFF = 0, in line with the check for the empty input above.
        EXPECT_EQ(platform::crc32(data.data(), n), ~crc) << n << " bytes";
    }
}

// Reading and writing must be exact inverses: what read_image stores in the book has to be enough
// for image_bytes to produce the same bytes again, unused parts of the header included.
TEST(BookImage, ASoundImageReadsBack)
{
    const std::vector<uint8_t> image = sound_image();
    platform::StoredBook book;
    EXPECT_EQ(platform::read_image(image.data(), image.size(), book), "");
    EXPECT_EQ(platform::image_bytes(book), image);
}

// --- book executables ---------------------------------------------------

std::vector<uint8_t> bytes_of(const std::string& path)
{
    const std::string s = read_text_file(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A void function because ASSERT_EQ returns without a value. A failed chmod ends this helper and
// is recorded, but the calling test goes on.
void write_executable(const std::string& path, const std::vector<uint8_t>& bytes)
{
    write_text_file(path, std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// One way to spoil a finished executable, with a part of the message that the program itself must
// then print.
struct BrokenExecutable {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* message;
};

void PrintTo(const BrokenExecutable& c, std::ostream* os) { *os << c.what; }

// Reads the engine on each call. The table below calls it from inside its lambdas, so the file is
// opened when a case runs and not while the program's static objects are being set up.
std::vector<uint8_t> engine() { return bytes_of(ENGINE_PATH); }

// The file ends with a 16-byte trailer. Cutting 100 bytes takes all of it and 84 bytes of the
// image, so no trailer is found at all. The byte 200 from the end lies 184 bytes before the
// trailer, inside the image, and flipping a bit there breaks the checksum. The byte 5 from the end
// lies in the trailer itself. The last three cases discard the executable they are given and build
// another from a damaged image.
const BrokenExecutable broken[] = {
    {"the bare engine", [](auto& exe) { exe = engine(); }, "no book image is attached"},
    {"cut short", [](auto& exe) { exe.resize(exe.size() - 100); }, "no book image is attached (or the file was cut short)"},
    {"a byte of the image changed", [](auto& exe) { exe[exe.size() - 200] ^= 0x20; }, "damaged"},
    {"a trailer claiming too much", [](auto& exe) { exe[exe.size() - 5] = 0x7F; }, "cut short"},
    {"a sound checksum over an unsound image",
     [](auto& exe) {
         // attach_image computes the checksum over the image as it is given, so the damage must be
         // done first. The checksum then agrees, and the start-up check has to find the fault in
         // the structure.
         std::vector<uint8_t> image = sound_image();
         header_of(image).line_offset[1] = 60000;
         exe = platform::attach_image(engine(), image);
     },
     "unsound: line 1 starts outside its block"},
    {"a sound checksum over bytes after the blocks",
     [](auto& exe) {
         std::vector<uint8_t> image = sound_image();
         // Header and block stay as they were, so nothing but comparing the image's length with
         // what the blocks use up can reveal the extra byte.
         image.push_back(13);
         exe = platform::attach_image(engine(), image);
     },
     "unsound: bytes follow the last block"},
    {"a sound checksum over a block not ending a line",
     [](auto& exe) {
         std::vector<uint8_t> image = sound_image();
         // The block is the last thing in the image, so the image's last byte is the one that has
         // to end the block's last line.
         image.back() = 'x';
         exe = platform::attach_image(engine(), image);
     },
     "unsound: block 1 does not end a line"},
};

class BrokenExecutables : public ::testing::TestWithParam<BrokenExecutable> {};

// Each case starts from an executable that would pass its start-up check. Standard output must
// stay empty, since screen control sequences sent before the check would show up there.
TEST_P(BrokenExecutables, EndWithAMessageBeforeTheScreenIsTouched)
{
    std::vector<uint8_t> exe = platform::attach_image(engine(), sound_image());
    GetParam().apply(exe);
    const std::string path = scratch_dir() + "/book";
    write_executable(path, exe);
    const ProgramRun run = run_program(path);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    // rfind with position 0 can match at the start only, so this asks whether the message begins
    // with the program's own path.
    EXPECT_EQ(run.err.rfind(path + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(BookExecutable, BrokenExecutables, ::testing::ValuesIn(broken), case_name<BrokenExecutable>);

TEST(BookExecutable, TooLittleMemoryAtStartIsReportedAsSuch)
{
    // Address-space limits from where the system cannot even load the program
    // (its loader refuses or crashes before the program's code runs: then
    // not even --version answers) to where it starts: every limit the
    // program itself meets ends with a clear message and exit code 1, never
    // an abort.
    const std::string path = scratch_dir() + "/book";
    write_executable(path, platform::attach_image(engine(), sound_image()));
    int memory_refusals = 0;
    // 301 limits from 2000 to 8000 KB. The steps are small because the points where start-up can
    // run out of memory lie close together and move with the build and the system's libraries.
    for (int kb = 2000; kb <= 8000; kb += 20) {
        // The limit is set in the shell that then starts the program, so it covers that one run
        // and the next one begins without it.
        const std::string limit = "ulimit -v " + std::to_string(kb) + "; ";
        // --version serves as the probe: if even that fails, the program was never properly loaded
        // and its behaviour under this limit says nothing.
        if (run_program(limit + path + " --version").exit_code != 0) continue;
        const ProgramRun run = run_program(limit + path);
        SCOPED_TRACE(std::to_string(kb) + " KB: " + run.err);
        EXPECT_EQ(run.exit_code, 1);
        const bool for_memory = run.err.rfind(path + ": not enough memory to start", 0) == 0;
        // With enough memory the program gets as far as missing its terminal, because the tests
        // give it none. Both endings use exit code 1, so the message has to tell them apart.
        EXPECT_TRUE(for_memory || run.err.find("needs a terminal") != std::string::npos);
        memory_refusals += for_memory;
    }
    // Without this the test would also pass if no limit in the range ever made the program run
    // short, and would then prove nothing.
    EXPECT_GT(memory_refusals, 0);
}

// Attaching to a finished book must give the same bytes as attaching to the bare engine, so books
// don't grow by being packed again and nothing of the first one remains.
TEST(BookExecutable, AnEngineThatCarriesABookGetsTheNewOneInstead)
{
    const std::vector<uint8_t> first = platform::attach_image(engine(), sound_image());
    PackResult other = pack_book("@title Other\nother text\n");
    const std::vector<uint8_t> image = platform::image_bytes(other.book);
    const std::vector<uint8_t> second = platform::attach_image(first, image);
    EXPECT_EQ(second, platform::attach_image(engine(), image));
    const platform::AttachedImage found = platform::find_attached(second);
    EXPECT_EQ(found.state, platform::Attached::present);
    // The image runs from image_start up to the 16 bytes of trailer that close the file.
    EXPECT_EQ(std::vector<uint8_t>(second.begin() + found.image_start, second.end() - 16), image);
}

TEST(BookExecutable, ADosEngineGetsTheImageAppendedWithItsTrailer)
{
    std::vector<uint8_t> dos_engine = {'M', 'Z'};
    dos_engine.resize(4096, 0x90);
    const std::vector<uint8_t> image = sound_image();
    // The second engine already carries a book. The size expected below counts one image and one
    // trailer for both, so the old pair must have been removed before the new one was added.
    for (const auto& engine_bytes : {dos_engine, platform::attach_image(dos_engine, sound_image())}) {
        const std::vector<uint8_t> book = platform::attach_image(engine_bytes, image);
        ASSERT_EQ(book.size(), dos_engine.size() + image.size() + platform::trailer_size);
        EXPECT_TRUE(std::equal(dos_engine.begin(), dos_engine.end(), book.begin()));
        const platform::AttachedImage found = platform::find_attached(book);
        EXPECT_EQ(found.state, platform::Attached::present);
        EXPECT_EQ(found.image_start, dos_engine.size());
    }
}

// strip drops whatever lies outside an ELF file's sections; the book lives
// in a section of its own and the viewer finds it there.
struct Stripping {
    const char* what;
    const char* command;
};

void PrintTo(const Stripping& c, std::ostream* os) { *os << c.what; }

// These descriptions are used as test names unchanged, so they must be made of letters, digits and
// underscores.
const Stripping strippings[] = {
    {"strip", "strip"},
    {"as_a_Debian_package_is_stripped", "strip --remove-section=.comment --remove-section=.note --strip-unneeded"},
    {"with_its_debugging_symbols_kept_apart",
     "objcopy --only-keep-debug BOOK BOOK.debug && objcopy --add-gnu-debuglink=BOOK.debug BOOK && strip"},
};

class StrippedBooks : public ::testing::TestWithParam<Stripping> {
protected:
    // A book of the sound image at dir/book, stripped.
    std::string stripped_book(const std::string& dir)
    {
        const std::string path = dir + "/book";
        const std::vector<uint8_t> unstripped = platform::attach_image(engine(), sound_image());
        write_executable(path, unstripped);
        std::string command = GetParam().command;
        // Replaces every BOOK, four of them in the debug link case, and searches from the start
        // again each time. That ends only because the path itself doesn't contain BOOK in
        // capitals.
        for (size_t at; (at = command.find("BOOK")) != std::string::npos;) command.replace(at, 4, path);
        // EXPECT and not ASSERT, because this function returns a value and ASSERT could not leave
        // it.
        EXPECT_EQ(run_program("cd " + dir + " && " + command + " " + path).exit_code, 0);
        // strip rewrites the file from its sections even when the engine was
        // linked stripped, so anything kept outside them would be gone.
        EXPECT_NE(bytes_of(path), unstripped);
        return path;
    }
};

TEST_P(StrippedBooks, KeepTheirImage)
{
    const std::string path = stripped_book(scratch_dir());
    // bookpack and the book find the image with code of their own, so both are asked: first the
    // packer's dump, then the program's start.
    const ProgramRun dumped = run_program(std::string(BOOKPACK_PATH) + " --dump " + path);
    EXPECT_EQ(dumped.exit_code, 0) << dumped.err;
    EXPECT_NE(dumped.out.find("title                 \"Checked\""), std::string::npos);
    // The book passes its start-up check and goes on to look for a terminal.
    const ProgramRun run = run_program(path);
    EXPECT_NE(run.err.find("needs a terminal"), std::string::npos) << run.err;
}

// strip leaves sections after the image (its name table, a debug link):
// they close up over the old image instead of keeping it as dead bytes.
TEST_P(StrippedBooks, TakeANewImageInPlaceOfTheOld)
{
    const std::string dir = scratch_dir();
    const std::string path = stripped_book(dir);
    const std::vector<uint8_t> image = platform::image_bytes(pack_book("@title Other\nother text\n").book);
    write_text_file(dir + "/other.img", std::string(image.begin(), image.end()));
    // The stripped book is given as the engine, so bookpack must find and remove an image that is
    // no longer followed by the end of the file.
    const ProgramRun attached =
        run_program(std::string(BOOKPACK_PATH) + " --engine " + path + " --attach " + dir + "/other.img -o " + dir + "/new");
    ASSERT_EQ(attached.exit_code, 0) << attached.err;
    const std::string before = read_text_file(path), after = read_text_file(dir + "/new");
    // The old book's title serves as its trace: if it is found anywhere in the new file, the old
    // image was kept.
    EXPECT_EQ(after.find("Checked"), std::string::npos);
    // The new file may be larger than an exchange of the two images by 64 bytes at most. A header
    // alone is longer than 100 bytes, so an old image left in place would exceed that.
    EXPECT_LE(after.size(), before.size() - sound_image().size() + image.size() + 64);
    const ProgramRun dumped = run_program(std::string(BOOKPACK_PATH) + " --dump " + dir + "/new");
    EXPECT_NE(dumped.out.find("title                 \"Other\""), std::string::npos) << dumped.err;
    EXPECT_NE(run_program(dir + "/new").err.find("needs a terminal"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BookExecutable, StrippedBooks, ::testing::ValuesIn(strippings),
                         [](const auto& info) { return std::string(info.param.what); });

// --- bookpack's outputs -------------------------------------------------

std::string bookpack(const std::string& args)
{
    return std::string(BOOKPACK_PATH) + " --engine " + ENGINE_PATH + " " + args;
}

// Packing in one step and packing by way of an image file must give the same executable. Without
// -o, the output is named after the source: b.book gives b.img with --image and b without it.
TEST(Bookpack, WritesTheImageAttachesItAndDumpsBoth)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    ASSERT_EQ(run_program(bookpack("--image " + dir + "/b.book")).exit_code, 0);
    ASSERT_TRUE(file_exists(dir + "/b.img"));
    EXPECT_EQ(bytes_of(dir + "/b.img"), sound_image());
    ASSERT_EQ(run_program(bookpack("--attach " + dir + "/b.img -o " + dir + "/exe")).exit_code, 0);
    ASSERT_EQ(run_program(bookpack(dir + "/b.book")).exit_code, 0);
    EXPECT_EQ(bytes_of(dir + "/exe"), bytes_of(dir + "/b"));
    EXPECT_EQ(access((dir + "/b").c_str(), X_OK), 0);
    // --dump takes a bare image as well as an executable that carries one, and must show the same
    // book for both.
    for (const char* file : {"/b.img", "/b"}) {
        const ProgramRun run = run_program(bookpack("--dump " + dir + file));
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_NE(run.out.find("title                 \"Checked\""), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("section 2             line 4  \"Two\""), std::string::npos);
        EXPECT_NE(run.out.find("     4 text    | second line"), std::string::npos);
    }
}

TEST(Bookpack, RefusesToAttachOrDumpAnUnsoundImage)
{
    const std::string dir = scratch_dir();
    std::vector<uint8_t> image = sound_image();
    header_of(image).section_start_line[0] = 0;
    write_text_file(dir + "/bad.img", std::string(image.begin(), image.end()));
    ProgramRun run = run_program(bookpack("--attach " + dir + "/bad.img -o " + dir + "/exe"));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("not a sound book image: a section starts outside the book"), std::string::npos)
        << run.err;
    // The check has to come before the output is created, or a refused image would leave a file
    // behind. In the same way the dump below may not print part of the book before refusing it.
    EXPECT_FALSE(file_exists(dir + "/exe"));
    run = run_program(bookpack("--dump " + dir + "/bad.img"));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
}

// --- engines -------------------------------------------------------------

// The engine's ELF header changed.
std::vector<uint8_t> engine_with(const std::function<void(ElfW(Ehdr)&)>& change)
{
    std::vector<uint8_t> file = engine();
    ElfW(Ehdr) h;
    std::memcpy(&h, file.data(), sizeof h);
    change(h);
    std::memcpy(file.data(), &h, sizeof h);
    return file;
}

// A DOS program of one 512-byte page: a two-paragraph header (no
// relocations) and code; change alters it.
std::vector<uint8_t> dos_program(const std::function<void(std::vector<uint8_t>&)>& change = {})
{
    std::vector<uint8_t> file(512, 0x90);
    const uint8_t header[28] = {'M', 'Z', 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF,
                                0,   0,   0, 1, 0, 0, 0, 0, 0, 0, 0x1C, 0, 0, 0};
    std::copy(std::begin(header), std::end(header), file.begin());
    // An empty std::function throws when it is called, so the default has to be tested for first.
    if (change) change(file);
    return file;
}

// make builds the whole engine file when its case runs; problem is the complete reason, since the
// test compares the entire message.
struct BadEngine {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* problem;
};

void PrintTo(const BadEngine& c, std::ostream* os) { *os << c.what; }

// Cutting the engine in half loses segments and section headers alike, yet the segment is
// reported: segments are checked first. EI_CLASS and EI_DATA hold 1 or 2, and ^ 3 swaps those, so
// the cases work on either kind of machine. 40 bytes are fewer than any ELF header, and 40 is the
// size of neither kind of program header. For DOS, a last page of 0x9090 is 37008 bytes where 511
// is the most, and 0x40 header paragraphs of 16 bytes make 1024 in a program of 512.
const BadEngine bad_engines[] = {
    {"a script of 10 bytes", [] { return std::vector<uint8_t>{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}; },
     "neither an ELF program nor a DOS program"},
    {"an ELF header cut short", [] { auto e = engine(); e.resize(40); return e; }, "its ELF header is cut short"},
    {"cut in half", [] { auto e = engine(); e.resize(e.size() / 2); return e; }, "a segment lies past the file's end"},
    {"cut short by its last bytes", [] { auto e = engine(); e.resize(e.size() - 10); return e; },
     "its section headers are broken or outside the file"},
    {"another class", [] { return engine_with([](auto& h) { h.e_ident[EI_CLASS] ^= 3; }); },
     "an ELF file for another kind of machine"},
    {"another byte order", [] { return engine_with([](auto& h) { h.e_ident[EI_DATA] ^= 3; }); },
     "an ELF file for another kind of machine"},
    {"another machine", [] { return engine_with([](auto& h) { h.e_machine = EM_SPARC; }); },
     "an ELF file for another kind of machine"},
    {"an object file", [] { return engine_with([](auto& h) { h.e_type = ET_REL; }); },
     "an ELF file that is not a program"},
    {"program headers past the end", [] { return engine_with([](auto& h) { h.e_phoff = 1u << 30; }); },
     "its program headers are broken or outside the file"},
    {"program headers of the wrong size", [] { return engine_with([](auto& h) { h.e_phentsize = 40; }); },
     "its program headers are broken or outside the file"},
    {"no program headers", [] { return engine_with([](auto& h) { h.e_phnum = 0; }); },
     "its program headers are broken or outside the file"},
    {"a DOS header cut short", [] { auto e = dos_program(); e.resize(20); return e; },
     "its DOS program header is cut short"},
    {"a DOS program cut short", [] { auto e = dos_program(); e.resize(300); return e; },
     "it is shorter than its DOS program header says"},
    {"a DOS last page past 511", [] { return dos_program([](auto& e) { e[2] = 0x90; e[3] = 0x90; }); },
     "its DOS program header gives no sound size"},
    {"a DOS header of no pages", [] { return dos_program([](auto& e) { e[4] = 0; }); },
     "its DOS program header gives no sound size"},
    {"a DOS header larger than the program", [] { return dos_program([](auto& e) { e[8] = 0x40; }); },
     "its DOS program header gives no sound size"},
    {"DOS relocations past the program", [] { return dos_program([](auto& e) { e[6] = 0xFF; }); },
     "its DOS program header gives no sound size"},
};

class BadEngines : public ::testing::TestWithParam<BadEngine> {};

TEST_P(BadEngines, AreRefusedByName)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    write_executable(dir + "/engine", GetParam().make());
    const ProgramRun run =
        run_program(std::string(BOOKPACK_PATH) + " --engine " + dir + "/engine -o " + dir + "/b " + dir + "/b.book");
    EXPECT_EQ(run.exit_code, 1);
    // The whole of standard error is compared, so bookpack must stop at the first problem and say
    // nothing more.
    EXPECT_EQ(run.err, "bookpack: " + dir + "/engine: not a viewer engine: " + GetParam().problem + "\n");
    EXPECT_FALSE(file_exists(dir + "/b"));
}

INSTANTIATE_TEST_SUITE_P(Bookpack, BadEngines, ::testing::ValuesIn(bad_engines), case_name<BadEngine>);

TEST(Bookpack, AttachesToASoundDosProgram)
{
    const std::string dir = scratch_dir();
    write_text_file(dir + "/b.book", source);
    write_executable(dir + "/engine", dos_program());
    const ProgramRun run =
        run_program(std::string(BOOKPACK_PATH) + " --engine " + dir + "/engine -o " + dir + "/b " + dir + "/b.book");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The tool must produce exactly what the library call gives, so checking the DOS header leaves
    // the engine's bytes unchanged.
    EXPECT_EQ(bytes_of(dir + "/b"), platform::attach_image(dos_program(), sound_image()));
}

TEST(Bookpack, ExplainsItsUsage)
{
    const ProgramRun help = run_program(std::string(BOOKPACK_PATH) + " --help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Usage: bookpack"), std::string::npos);
    const ProgramRun version = run_program(std::string(BOOKPACK_PATH) + " --version");
    EXPECT_EQ(version.exit_code, 0);
    // BOOKVIEW_VERSION is a string literal supplied by the build and joined to its neighbours by
    // the compiler, so the output is held to the version this test was built with.
    EXPECT_EQ(version.out, "bookpack " BOOKVIEW_VERSION "\n");
    const ProgramRun wrong = run_program(std::string(BOOKPACK_PATH) + " --frobnicate x.book");
    EXPECT_EQ(wrong.exit_code, 1);
    EXPECT_NE(wrong.err.find("unknown option --frobnicate"), std::string::npos);
}

} // namespace
