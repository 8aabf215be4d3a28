// The viewer soak: a run picks a book, a screen, a command line, expanded
// memory, a help file or none, and a number of keys; keys are chosen one at
// a time as the viewer asks for them: from the key loop's keys while the key
// loop waits, else as answers to whatever question or menu is showing.
// After every pass of the key loop the view state must be sound and the
// screen must be what the status line and the page draw from it.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "console/windows.h"
#include "packer/book_packer.h"
#include "platform/arena.h"
#include "platform/ems.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/pc/model.h"
#include "programs/bookview.h"
#include "tests/hooks/swap_testing.h"
#include "tests/soak/soak.h"
#include "tests/soak/soak_books.h"
#include "book/book_image.h"
#include "viewer/engine/page_display.h"
#include "viewer/engine/section_menu.h"
#include "viewer/engine/status_line.h"
#include "viewer/engine/view_state.h"

namespace keys = platform::keys;

namespace {

struct PackedBook {
    std::string name;
    platform::StoredBook book;
};
std::vector<PackedBook> books;

struct ViewerRun {
    explicit ViewerRun(uint64_t seed) : rng(seed) {}
    Rng rng;
    uint8_t rows = 25;
    uint16_t line_count = 0;
    uint64_t keys_left = 0;      // keys the run may still type
    uint64_t pushed = 0;
    uint64_t pass_end = ~0ull;   // keys taken when the key loop last finished a pass
    uint8_t* heap_base = nullptr;
};
ViewerRun* active = nullptr;

constexpr uint16_t alt_c = keys::extended(0x2E);
constexpr uint16_t ctrl_s = 0x1F13;
constexpr uint16_t ctrl_l = 0x260C;

uint16_t letter(Rng& rng, char upper)
{
    return char_key(rng.chance(0.3) ? static_cast<char>(upper + 32) : upper);
}

std::vector<WeightedKey> key_loop_keys(Rng& rng)
{
    return {
        {keys::down, 10},   {keys::up, 6},          {keys::pgdn, 8},        {keys::pgup, 5},
        {keys::home, 2},    {keys::end, 2},         {keys::ctrl_pgup, 1},   {keys::ctrl_pgdn, 1},
        {keys::left, 3},    {keys::right, 4},       {keys::tab, 2},         {keys::shift_tab, 1},
        {keys::ctrl_left, 1}, {keys::ctrl_right, 2}, {keys::del, 0.5},      {keys::extended(0x54), 0.3},
        {keys::extended(0x56), 0.3}, {keys::space, 3}, {char_key('+'), 3},  {char_key('-'), 3},
        {letter(rng, 'B'), 3}, {letter(rng, 'S'), 1}, {ctrl_s, 1},          {letter(rng, 'F'), 2},
        {letter(rng, 'R'), 2}, {ctrl_l, 1},         {keys::enter, 2},       {letter(rng, 'I'), 1},
        {letter(rng, 'H'), 1}, {keys::f(1), 1},     {letter(rng, 'M'), 2},  {keys::f(10), 1},
        {letter(rng, 'P'), 1}, {letter(rng, 'T'), 1.5}, {letter(rng, 'X'), 2}, {alt_c, 1.5},
        {keys::esc, 0.4},   {letter(rng, 'Q'), 0.05},
        {static_cast<uint16_t>(rng.below(0x10000)), 1},   // any key at all
    };
}

std::vector<WeightedKey> answer_keys(Rng& rng)
{
    std::vector<WeightedKey> answers = {
        {keys::enter, 12}, {keys::esc, 8},   {letter(rng, 'Y'), 4}, {letter(rng, 'N'), 4},
        {letter(rng, 'Q'), 1}, {letter(rng, 'X'), 2}, {keys::up, 3},  {keys::down, 3},
        {keys::left, 2},   {keys::right, 2}, {keys::home, 1},       {keys::end, 1},
        {keys::backspace, 1}, {keys::del, 1}, {keys::ins, 0.5},     {keys::tab, 0.5},
        {char_key(static_cast<char>('0' + rng.below(10))), 2},
        {char_key(static_cast<char>(' ' + rng.below(95))), 3},
        {static_cast<uint16_t>(rng.below(0x10000)), 1},
    };
    for (char c : std::string("GLWSCMAOHE")) answers.push_back({letter(rng, c), 2});
    return answers;
}

// File names that stay in the run's directory: no separator, no "~", and
// none that deleting characters could turn into a path elsewhere.
const std::vector<std::string> file_names = {"out.txt", "OUT.TXT", "Out.Txt", "new1.txt", "folder", "..",
                                             ".", "a", "x.", "abcdefghijabcdefghijabcdefghij1234567"};
const std::vector<std::string> find_texts = {"the", "LINE", "zephyr", "quixotic zephyr", "e", "Section 5",
                                             "zz-not-there", "{", "true", " "};
const std::vector<std::string> page_lengths = {"13", "12", "66", "199", "200", "-5", "x", "", "+20"};

void push(ViewerRun& r, uint16_t key)
{
    script::push_key(key);
    note_key(key);
    ++r.pushed;
}

void type(ViewerRun& r, const std::string& text)
{
    push_text(text);
    r.pushed += text.size();
}

bool status_row_starts(const ViewerRun& r, const char* text)
{
    return script::row_text(r.rows).compare(0, std::strlen(text), text) == 0;
}

// An answer to a typed question: a whole answer, or a key that edits.
void answer_typed(ViewerRun& r, const std::vector<std::string>& answers, bool safe_chars)
{
    if (r.rng.chance(0.5)) {
        type(r, r.rng.pick(answers));
        push(r, keys::enter);
        return;
    }
    static const std::vector<WeightedKey> edits = {
        {keys::enter, 4}, {keys::esc, 3}, {keys::backspace, 2}, {keys::del, 1}, {keys::ins, 1},
        {keys::left, 1},  {keys::right, 1}, {keys::home, 1},   {keys::end, 1},  {keys::up, 0.5}};
    if (r.rng.chance(0.5)) {
        push(r, pick_key(r.rng, edits));
    } else if (safe_chars) {
        static const std::string letters = "abcxyz019.";
        push(r, char_key(letters[r.rng.below(static_cast<int>(letters.size()))]));
    } else {
        push(r, char_key(static_cast<char>(' ' + r.rng.below(95))));
    }
}

void choose_key(ViewerRun& r)
{
    if (r.keys_left == 0) return;
    --r.keys_left;
    if (r.pass_end == r.pushed) {
        push(r, pick_key(r.rng, key_loop_keys(r.rng)));
    } else if (status_row_starts(r, " Filename to send to: ")) {
        answer_typed(r, file_names, true);
    } else if (status_row_starts(r, " Text to find: ")) {
        answer_typed(r, find_texts, false);
    } else if (status_row_starts(r, " Printing page length: ")) {
        answer_typed(r, page_lengths, false);
    } else {
        push(r, pick_key(r.rng, answer_keys(r.rng)));
    }
}

// --- checks after every pass of the key loop ----------------------------

struct Rows {
    std::vector<uint8_t> chars, attrs;
};

Rows cells_of(int first, int last)
{
    Rows rows;
    for (int row = first; row <= last; ++row)
        for (int col = 1; col <= 80; ++col) {
            rows.chars.push_back(script::char_at(col, row));
            rows.attrs.push_back(script::attr_at(col, row));
        }
    return rows;
}

std::string where(size_t i, int first)
{
    return "row " + std::to_string(first + static_cast<int>(i / 80)) + " column " + std::to_string(i % 80 + 1);
}

void check_view(const ViewerRun& r)
{
    const BookHeader& h = book();
    soak_check(h.line_count == r.line_count, "the book's line count changed");
    soak_check(view.top_line >= 1 && view.top_line <= h.line_count,
               "the top line " + std::to_string(view.top_line) + " is outside the book");
    soak_check(view.column_offset <= 193, "the sideways scroll passed 193");
    soak_check(!view.mark_on || (view.mark_first >= 1 && view.mark_first <= view.mark_last &&
                                 view.mark_last <= h.line_count),
               "the marked lines lie outside the book");
    soak_check(view.saved_top_line <= h.line_count, "the saved position lies outside the book");
    soak_check(view.current_section <= h.section_count, "the current section is past the last");
    soak_check(h.section_count == 0 || (menu.menu_choice >= 1 && menu.menu_choice <= h.section_count),
               "the section menu's choice is outside the menu");
    soak_check(view.screen_rows == r.rows, "the screen rows changed");
    soak_check(window_stack.depth == 0 && window_stack.refused == 0, "a window is left open");
    soak_check(platform::heap_top() == r.heap_base, "the window heap was not given back");
    soak_check((platform::pc().cursor_shape & 0x2000) != 0, "the cursor shows over the page");
}

// The screen rows must already be what drawing them again gives; on the
// page a found text's highlight may stand.
void check_drawn_again(int first, int last, void (*draw)(), const char* what, bool found_highlight)
{
    const Rows before = cells_of(first, last);
    draw();
    const Rows after = cells_of(first, last);
    for (size_t i = 0; i < before.chars.size(); ++i) {
        const bool highlight = found_highlight && before.attrs[i] == view.found_attr;
        if (before.chars[i] != after.chars[i] || (before.attrs[i] != after.attrs[i] && !highlight)) {
            char cells[80];
            std::snprintf(cells, sizeof cells, ": %d in %02X there, drawn again %d in %02X", before.chars[i],
                          before.attrs[i], after.chars[i], after.attrs[i]);
            soak_failure(std::string(what) + " is not what the view draws, at " + where(i, first) + cells +
                         " (top line " + std::to_string(view.top_line) + ", sideways " +
                         std::to_string(view.column_offset) + ", mark " + (view.mark_on ? "on" : "off") + (view.mark_growing ? " growing " : " ") +
                         std::to_string(view.mark_first) + ".." + std::to_string(view.mark_last) +
                         " from " + std::to_string(view.mark_anchor) +
                         ", colours " + std::to_string(book().colour_scheme) + ")");
        }
    }
}

void check_after_pass(ViewerRun& r)
{
    r.pass_end = r.pushed - script::keys_left();
    check_view(r);
    check_drawn_again(1, 1, draw_status_line, "the title row", false);
    check_drawn_again(r.rows, r.rows, draw_status_line, "the status row", false);
    check_drawn_again(2, r.rows - 1, render_page, "the page", true);
}

// --- one run ----------------------------------------------------------------

platform::BookParts arena_copy(const platform::StoredBook& stored)
{
    platform::BookParts parts{};
    void* header = platform::arena_claim(sizeof(BookHeader));
    std::memcpy(header, stored.header.get(), sizeof(BookHeader));
    parts.header = static_cast<BookHeader*>(header);
    for (size_t k = 0; k < stored.blocks.size(); ++k) {
        void* block = platform::arena_claim(static_cast<uint32_t>(stored.blocks[k].size()));
        std::memcpy(block, stored.blocks[k].data(), stored.blocks[k].size());
        parts.blocks[k] = static_cast<const uint8_t*>(block);
    }
    return parts;
}

std::vector<std::string> command_line(Rng& rng)
{
    const int kind = rng.below(20);
    if (kind < 14) return {};
    if (kind < 18) return {std::to_string(rng.below(19))};
    if (kind == 18) return {rng.chance(0.5) ? "19" : "x5"};
    return {"3", "4"};
}

std::string help_text(Rng& rng)
{
    std::string text;
    const int lines = rng.below(60);
    for (int i = 0; i < lines; ++i) {
        text += rng.chance(0.5) ? "Topic " + std::to_string(i) + ": what it means" : std::string(rng.below(300), 'h');
        if (rng.chance(0.1)) text += "\t\a\b\x1b";
        text += "\r\n";
    }
    return text;
}

// Swap storage and the printer, by the environment the viewer starts in.
void set_environment(Rng& rng, const std::string& dir)
{
    static const char* const ems_pages[] = {nullptr, "0", "1", "64"};
    const char* pages = ems_pages[rng.below(4)];
    if (pages) setenv("BOOKVIEW_EMS_PAGES", pages, 1);
    else unsetenv("BOOKVIEW_EMS_PAGES");
    platform::ems_reset();
    setenv("TMPDIR", (dir + (rng.chance(0.1) ? "/no-such-dir" : "/tmp")).c_str(), 1);
    setenv("BOOKVIEW_PRINTER", (dir + (rng.chance(0.1) ? "/no-such-dir/printer" : "/printer.out")).c_str(), 1);
}

uint64_t key_budget(Rng& rng)
{
    const int kind = rng.below(10);
    if (kind < 5) return 50 + rng.below(450);
    if (kind < 9) return 500 + rng.below(4500);
    return 5000 + rng.below(25000);
}

void check_after_run(int code, const ViewerRun& r, const std::string& dir, uint16_t ems_free, bool scheme_refused)
{
    soak_check(code == 0 || code == -1, "the viewer ended with exit code " + std::to_string(code));
    for (const std::string& name : files_in(dir + "/tmp"))
        soak_check(name.compare(0, 6, "lxswap") != 0, "the swap file " + name + " was left behind");
    soak_check(platform::ems_free_pages() == ems_free, "expanded memory was left allocated");
    if (code != 0 || scheme_refused) return;
    for (int row = 1; row <= r.rows; ++row)
        for (int col = 1; col <= 80; ++col)
            soak_check(script::char_at(col, row) == ' ' && script::attr_at(col, row) == view.exit_attr,
                       "the screen is not cleared at the end, at row " + std::to_string(row));
    soak_check((platform::pc().cursor_shape & 0x2000) == 0, "the cursor is hidden at the end");
}

void set_arguments(const std::vector<std::string>& args)
{
    static std::vector<std::string> words;
    static std::vector<const char*> argv;
    words = args;
    words.insert(words.begin(), "bookview");
    argv.clear();
    for (const std::string& w : words) argv.push_back(w.c_str());
    platform::set_arguments(static_cast<int>(argv.size()), argv.data());
}

} // namespace

// Called by the key loop after every pass (the soak links with
// --wrap=_Z13draw_positionv), and only there: draw_status_line calls the
// real one directly.
extern "C" void __real__Z13draw_positionv();
extern "C" void __wrap__Z13draw_positionv()
{
    __real__Z13draw_positionv();
    if (active) check_after_pass(*active);
}

void viewer_soak_start()
{
    for (SoakBook& source : soak_book_sources()) {
        PackResult packed = pack_book(source.source);
        soak_check(packed.errors.empty(), source.name + " does not pack");
        books.push_back({source.name, std::move(packed.book)});
    }
    // The widest prose lines that still fit (36 characters with today's
    // phrase table): all 7 blocks in use.
    for (int width = 38; width >= 28; --width) {
        PackResult packed = pack_book(largest_book_source(width));
        if (!packed.errors.empty()) continue;
        soak_check(packed.book.blocks.size() == max_blocks && packed.book.header->line_count == max_lines &&
                       packed.book.header->section_count == max_sections,
                   "the largest book is not 16800 lines in 7 blocks and 56 sections");
        books.push_back({"the largest book", std::move(packed.book)});
        return;
    }
    soak_failure("the largest book does not pack at any width");
}

void viewer_soak_run(uint64_t seed, SoakResult& result)
{
    ViewerRun r(seed);
    const PackedBook& chosen = books[r.rng.below(static_cast<int>(books.size()))];
    const NamedProfile& profile = r.rng.pick(soak_profiles());
    const std::vector<std::string> args = command_line(r.rng);
    r.keys_left = key_budget(r.rng);
    const std::string dir = fresh_dir("viewer");
    mkdir((dir + "/tmp").c_str(), 0700);
    mkdir((dir + "/folder").c_str(), 0700);
    if (r.rng.chance(0.5)) write_file(dir + "/HELP.DOC", help_text(r.rng));
    if (r.rng.chance(0.3)) write_file(dir + "/out.txt", "an earlier file\r\n");
    set_environment(r.rng, dir);
    std::string arg_text;
    for (const std::string& a : args) arg_text += " " + a;
    set_soak_context("viewer run with --run-seed " + std::to_string(seed) + ": " + chosen.name + ", " +
                     profile.name + ", command line '" + arg_text + "', " + std::to_string(r.keys_left) + " keys");

    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    script::reset(profile.profile);
    platform::arena_reset();
    attach_book(arena_copy(chosen.book));
    set_arguments(args);
    r.rows = profile.profile.start_rows;
    r.line_count = book().line_count;
    r.heap_base = platform::heap_top();
    const uint16_t ems_free = platform::ems_free_pages();
    script::on_idle([&r] { choose_key(r); });
    active = &r;
    const int code = script::run([] { bookview_main(); });
    active = nullptr;
    const bool refused = !args.empty() && args.size() == 1 && (args[0] == "19" || args[0] == "x5");
    check_after_run(code, r, dir, ems_free, refused);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    result.keys += r.pushed - script::keys_left();
    result.children += script::terminal_releases();
    ++result.runs;
}
