// The viewer's state file: its text form read back exactly, anything else
// refused whole, the limits on books and searches, and where the file lies
// and how it is read and written.
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "platform/posix/state_file.h"
#include "platform/posix/state_storage.h"
#include "tests/platform/host_test_dir.h"
#include "tests/support/no_hang.h"

using namespace platform::state;

namespace platform::state {

// It stands in the records' own namespace because the vector comparison inside EXPECT_EQ finds it
// by argument-dependent lookup; in the unnamed namespace below it would not be seen.
bool operator==(const BookRecord& a, const BookRecord& b)
{
    return a.crc == b.crc && same_text(a.title, b.title) && a.place.top_line == b.place.top_line &&
           a.place.column_offset == b.place.column_offset && a.place.saved_top_line == b.place.saved_top_line &&
           a.place.saved_column_offset == b.place.saved_column_offset;
}

} // namespace platform::state

namespace {

StateText text(const std::string& s) { return state_text(s.data(), s.size()); }

BookRecord book(uint32_t crc, const std::string& title, platform::ReadingPlace place) { return {crc, text(title), place}; }

// Builds each string from its bytes and stored length, so no terminating zero is needed.
std::vector<std::string> searches_of(const Searches& searches)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < searches.count; ++i) texts.emplace_back(searches.texts[i].bytes, searches.texts[i].length);
    return texts;
}

// Copies just the slots in use; what lies past book_count takes no part in a comparison.
std::vector<BookRecord> books_of(const StateRecords& records)
{
    return {records.books, records.books + records.book_count};
}

// Both lists put the newest first, so the entries noted last here, "100% sure" and 0badf00d, come
// first in sample_text.
StateRecords sample()
{
    StateRecords r{};
    for (const std::string& s : {std::string("caf\x82", 4), std::string("100% sure")})
        note_search(r.searches, s.data(), s.size());
    note_book(r, book(0xffffffff, "", {16800, 193, 0, 0}));
    note_book(r, book(0x0badf00d, "A\tB%\xE9", {3, 4, 5, 6}));
    return r;
}

std::string format(const StateRecords& records)
{
    // The returned string copies the bytes out, so the next call may reuse the static buffer.
    static char out[max_state_bytes];
    return {out, format_state(records, out)};
}

bool parse(const std::string& text, StateRecords& records) { return parse_state(text.data(), text.size(), records); }

// The tests change the environment between calls and expect each call to follow it, so a path
// remembered from an earlier call would fail them.
std::string path_of_state()
{
    char path[PATH_MAX];
    state_path(path);
    return path;
}

// Tabs separate fields and % starts an escape, so both are escaped inside a text: tab becomes %09,
// % becomes %25, and the byte 0xE9 becomes %E9. The empty title of ffffffff leaves two tabs in a
// row.
const std::string sample_text = "bookview state 1\n"
                                "search\t100%25 sure\n"
                                "search\tcaf%82\n"
                                "book\t0badf00d\tA%09B%25%E9\t3\t4\t5\t6\n"
                                "book\tffffffff\t\t16800\t193\t0\t0\n"
                                "end\n";

// Sets an environment variable for one test, as it was afterwards.
struct Setting {
    std::string name;
    std::string before;
    // Kept apart from the saved text because a variable set to "" and one not set at all both
    // leave before empty, yet must be put back differently.
    bool was_set;
    Setting(const char* n, const char* value) : name(n), was_set(std::getenv(n) != nullptr)
    {
        // The value is copied before setenv, which may overwrite or free the text that getenv
        // points to. A null value asks for the variable to be removed.
        if (was_set) before = std::getenv(n);
        if (value != nullptr) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~Setting()
    {
        if (was_set) setenv(name.c_str(), before.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

} // namespace

TEST(StateFile, WritesAndReadsBackEveryByteOfTitlesAndSearches)
{
    EXPECT_EQ(format(sample()), sample_text);
    StateRecords read;
    ASSERT_TRUE(parse(sample_text, read));
    EXPECT_EQ(searches_of(read.searches), searches_of(sample().searches));
    EXPECT_EQ(books_of(read), books_of(sample()));
}

TEST(StateFile, RefusesWholeATextThatIsNotOne)
{
    // The lambda writes 201 lines, one more than max_books allows.
    const std::string books_200 = [] {
        std::string lines;
        for (int i = 0; i < 201; ++i) lines += "book\t00000000\tx\t1\t0\t0\t0\n";
        return lines;
    }();
    // Many cases alter one thing in the valid line with checksum 00000000, title x and numbers 1,
    // 0, 0, 0, so the refusal can be laid to that change. Cutting 4 characters from sample_text
    // takes off just "end" and its line feed, leaving complete records without their end mark.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another program's", "[settings]\nend\n"},
        {"another version", "bookview state 2\nend\n"},
        {"cut short", sample_text.substr(0, sample_text.size() - 4)},
        {"no last line feed", sample_text.substr(0, sample_text.size() - 1)},
        {"an unknown record", "bookview state 1\nmark\t1\nend\n"},
        {"a field too many", "bookview state 1\nbook\t00000000\tx\t1\t0\t0\t0\t0\nend\n"},
        {"a checksum of seven digits", "bookview state 1\nbook\t0000000\tx\t1\t0\t0\t0\nend\n"},
        {"an upper-case checksum", "bookview state 1\nbook\t0000000A\tx\t1\t0\t0\t0\nend\n"},
        {"line 0", "bookview state 1\nbook\t00000000\tx\t0\t0\t0\t0\nend\n"},
        {"a line past 65535", "bookview state 1\nbook\t00000000\tx\t65536\t0\t0\t0\nend\n"},
        {"an offset past 255", "bookview state 1\nbook\t00000000\tx\t1\t256\t0\t0\nend\n"},
        {"a sign", "bookview state 1\nbook\t00000000\tx\t+1\t0\t0\t0\nend\n"},
        {"a raw control byte", "bookview state 1\nsearch\ta\rb\nend\n"},
        {"a cut escape", "bookview state 1\nsearch\tab%4\nend\n"},
        {"an escaped control byte in a search", "bookview state 1\nsearch\ta%0Ab\nend\n"},
        {"an empty search", "bookview state 1\nsearch\t\nend\n"},
        {"a title of 31", "bookview state 1\nbook\t00000000\t" + std::string(31, 't') + "\t1\t0\t0\t0\nend\n"},
        {"201 books", "bookview state 1\n" + books_200 + "end\n"},
        {"more after the end", sample_text + "search\tx\n"},
    };
    for (const auto& c : cases) {
        // Starts out filled, so a parser that merely returned false and left the old records, or
        // kept those read before the error, would fail the check for zero counts.
        StateRecords read = sample();
        EXPECT_FALSE(parse(c.text, read)) << c.what;
        EXPECT_TRUE(read.book_count == 0 && read.searches.count == 0) << c.what;
    }
}

TEST(StateFile, KeepsThe200BooksClosedLastAndEachBookOnce)
{
    StateRecords r{};
    // Checksums 1 to 201 go in with the newest in front: 201 lands in slot 0, 2 in slot 199, and 1
    // is pushed out.
    for (uint32_t crc = 1; crc <= 201; ++crc) note_book(r, book(crc, "T", {1, 0, 0, 0}));
    ASSERT_EQ(r.book_count, max_books);
    EXPECT_EQ(r.books[0].crc, 201u);
    EXPECT_EQ(r.books[max_books - 1].crc, 2u);   // the first one closed is gone

    // Book 100 with title "T" is already listed, so it moves to the front with its new place and
    // the count stays 200. The same checksum with another title is a different book: it goes in
    // front and pushes 2 off the end.
    note_book(r, book(100, "T", {7, 0, 0, 0}));
    note_book(r, book(100, "other title", {9, 0, 0, 0}));
    ASSERT_EQ(r.book_count, max_books);
    EXPECT_EQ(find_book(r, 100, text("T"))->place.top_line, 7);
    // The pointer leads into r.books itself, so it is good only until the next note_book moves the
    // records.
    EXPECT_EQ(find_book(r, 100, text("other title")), &r.books[0]);
    EXPECT_EQ(r.books[1].crc, 100u);
    EXPECT_EQ(find_book(r, 1, text("T")), nullptr);
}

TEST(StateFile, KeepsTheLastSearchesNewestFirstEachOnce)
{
    Searches noted{};
    const auto note = [&](const std::string& s) { note_search(noted, s.data(), s.size()); };
    // After this the list runs from "text 25" down to "text 6". Noting "text 10" again moves it to
    // the front, giving 10, 25 to 11, then 9 to 6, which is still 20. The empty text is not taken,
    // or it would be first.
    for (int i = 1; i <= 25; ++i) note("text " + std::to_string(i));
    note("text 10");
    note("");
    const std::vector<std::string> searches = searches_of(noted);
    ASSERT_EQ(searches.size(), max_searches);
    EXPECT_EQ(searches[0], "text 10");
    EXPECT_EQ(searches[1], "text 25");
    EXPECT_EQ(searches.back(), "text 6");
    EXPECT_EQ(std::count(searches.begin(), searches.end(), "text 10"), 1);
}

TEST(StateStorage, LiesUnderAnAbsoluteXdgStateHomeElseTheHomesLocalState)
{
    const Setting home("HOME", "/home/reader");
    {
        const Setting xdg("XDG_STATE_HOME", "/var/state");
        EXPECT_EQ(path_of_state(), "/var/state/bookview/state");
    }
    // Relative, empty and unset are treated alike. The cast gives the null the same type as the
    // strings, without which the list's element type could not be deduced.
    for (const char* ignored : {"relative/state", "", static_cast<const char*>(nullptr)}) {
        const Setting xdg("XDG_STATE_HOME", ignored);
        EXPECT_EQ(path_of_state(), "/home/reader/.local/state/bookview/state");
    }
}

TEST(StateStorage, WritesTheFileWholeInNewPrivateFoldersAndReadsItBack)
{
    const HostTestDir dir;
    // None of the three folders exists yet, so the write has to make the whole chain.
    const std::string path = dir.at("a/b/bookview/state");
    ASSERT_TRUE(write_state_file(path.c_str(), sample()));
    EXPECT_EQ(dir.get("a/b/bookview/state"), sample_text);
    struct stat st;
    ASSERT_EQ(stat(dir.at("a/b/bookview").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    StateRecords read;
    read_state_file(path.c_str(), read);
    EXPECT_EQ(books_of(read), books_of(sample()));
    // Nothing else is left beside it.
    const auto entries = std::filesystem::directory_iterator(dir.at("a/b/bookview"));
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
}

TEST(StateStorage, ReadsNothingFromWhatIsNoStateFileAndNeverWaits)
{
    const HostTestDir dir;
    dir.put("huge", sample_text);
    // The file begins with a valid state text and goes on with zero bytes, so it must be refused
    // for what follows, and without taking the time to read a gigabyte.
    ASSERT_EQ(truncate(dir.at("huge").c_str(), 1L << 30), 0);   // sparse: a gigabyte of nothing
    // Opening a FIFO for reading normally waits for a writer, and none comes here.
    mkfifo(dir.at("fifo").c_str(), 0600);
    mkdir(dir.at("folder").c_str(), 0700);
    for (const char* name : {"huge", "fifo", "folder", "missing"}) {
        const std::string path = dir.at(name);
        EXPECT_TRUE(returns_true_in_time([&] {
            // Filled beforehand to show that a failed read empties the records instead of leaving
            // them.
            StateRecords r = sample();
            read_state_file(path.c_str(), r);
            return r.book_count == 0 && r.searches.count == 0;
        })) << name;
    }
}

TEST(StateStorage, WritesNothingWhereNoFileCanGoOrSomethingElseIs)
{
    const HostTestDir dir;
    dir.put("bookview", "a file where the folder goes\n");
    EXPECT_FALSE(write_state_file(dir.at("bookview/state").c_str(), sample()));
    EXPECT_FALSE(write_state_file("", sample()));
    EXPECT_EQ(dir.get("bookview"), "a file where the folder goes\n");
    // A FIFO, and what a link leads to that is no regular file (a device
    // as much as this FIFO), stay as they are.
    mkdir(dir.at("state").c_str(), 0700);
    mkdir(dir.at("elsewhere").c_str(), 0700);
    mkfifo(dir.at("state/fifo").c_str(), 0600);
    mkfifo(dir.at("elsewhere/fifo").c_str(), 0600);
    // A relative link target counts from the link's own folder, hence the "../" to get from state
    // to elsewhere.
    symlink("../elsewhere/fifo", dir.at("state/link").c_str());
    // Putting a finished file in place by rename would replace the FIFO without any error, so the
    // writer has to look at what is there first.
    for (const char* name : {"state/fifo", "state/link"}) EXPECT_FALSE(write_state_file(dir.at(name).c_str(), sample())) << name;
    for (const char* name : {"state/fifo", "elsewhere/fifo"}) {
        struct stat st;
        // lstat looks at the name itself and does not follow a link.
        ASSERT_EQ(lstat(dir.at(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
    }
}
