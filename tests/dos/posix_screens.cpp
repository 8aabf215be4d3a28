// The POSIX counterpart of the DOS key feeder: plays the same key script
// (KEYS.BIN) on the scripted front end and writes the same snapshot files,
// so that the two builds' screens can be compared cell for cell.
//
//   posix_screens viewer BOOK_FILE  PROFILE KEYS.BIN OUT_DIR [ARGS...]
//   posix_screens runpick OWN_PATH  PROFILE KEYS.BIN OUT_DIR [ARGS...]
//
// PROFILE is vga, cga or hercules; the script's first byte gives the rows.
// The program runs in the current directory. A snapshot is taken when the
// program waits for a key and none is queued, as the feeder does; OUT_DIR
// then holds NAME.SCR, END.SCR and EXIT.TXT in the feeder's formats.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "launcher/config.h"
#include "launcher/runpick.h"
#include "book/hosted/book_container.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/pc/model.h"
#include "platform/script/script.h"
#include "book/book_image.h"
#include "programs/bookview.h"

namespace {

std::vector<uint8_t> script_bytes;
size_t script_at = 2;
std::string out_dir;
bool ran_out = false;

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& name, const std::string& bytes)
{
    std::ofstream(out_dir + "/" + name, std::ios::binary) << bytes;
}

void snapshot(const std::string& name)
{
    const platform::PcModel& m = platform::pc();
    std::string shot(16, '\0');
    shot[0] = 'S';
    shot[1] = static_cast<char>(m.mode);
    shot[2] = static_cast<char>(m.rows);
    shot[3] = 80;
    shot[4] = static_cast<char>(m.cursor_col);
    shot[5] = static_cast<char>(m.cursor_row);
    shot[6] = static_cast<char>(m.cursor_shape & 0xFF);
    shot[7] = static_cast<char>(m.cursor_shape >> 8);
    shot[8] = m.blink ? 0x20 : 0;   // the blink bit of the BIOS mode-register copy
    for (int row = 1; row <= m.rows; ++row)
        for (int col = 1; col <= 80; ++col) {
            shot.push_back(static_cast<char>(script::char_at(col, row)));
            shot.push_back(static_cast<char>(script::attr_at(col, row)));
        }
    write_file(name + ".SCR", shot);
}

// The program waits with no key queued: snapshots up to the next key.
void play()
{
    while (script_at < script_bytes.size()) {
        const uint8_t kind = script_bytes[script_at++];
        if (kind == 'K' && script_at + 2 <= script_bytes.size()) {
            script::push_key(static_cast<uint16_t>(script_bytes[script_at] | script_bytes[script_at + 1] << 8));
            script_at += 2;
            return;
        }
        if (kind != 'S' || script_at + 8 > script_bytes.size()) break;
        std::string name(reinterpret_cast<const char*>(&script_bytes[script_at]), 8);
        name.erase(name.find_last_not_of(' ') + 1);
        script_at += 8;
        snapshot(name);
    }
    script_at = script_bytes.size();
    ran_out = true;
}

platform::DisplayProfile profile_named(const std::string& name, uint8_t rows)
{
    if (name == "cga") return script::cga();
    if (name == "hercules") return script::mono_mda();
    return script::vga(true, rows);
}

platform::StoredBook book;

bool attach_book_of(const std::string& path)
{
    const std::vector<uint8_t> file = read_file(path);
    const platform::AttachedImage found = platform::find_attached(file);
    if (found.state != platform::Attached::present) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), platform::attached_problem(found.state));
        return false;
    }
    const std::string problem = platform::read_image(&file[found.image_start], found.image_size, book);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    attach_book(platform::parts_of(book));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: posix_screens viewer|runpick FILE PROFILE KEYS OUT_DIR [ARGS...]\n");
        return 2;
    }
    const std::string program = argv[1];
    script_bytes = read_file(argv[4]);
    out_dir = argv[5];
    if (script_bytes.size() < 2) return 2;

    static std::vector<const char*> arguments{argv[2]};
    for (int i = 6; i < argc; ++i) arguments.push_back(argv[i]);
    platform::set_arguments(static_cast<int>(arguments.size()), arguments.data());

    script::reset(profile_named(argv[3], script_bytes[0]));
    if (program == "viewer" && !attach_book_of(argv[2])) return 1;
    script::on_idle(play);
    const int code = script::run([&program] {
        if (program == "viewer") bookview_main();
        runpick_main();
        platform::exit_program(0);
    });
    snapshot("END");
    const int shown = ran_out || code < 0 ? 254 : code;
    char text[16];
    std::snprintf(text, sizeof text, "%03d\r\n%c\r\n", shown, ran_out || code < 0 ? 'R' : 'N');
    write_file("EXIT.TXT", text);
    return 0;
}
