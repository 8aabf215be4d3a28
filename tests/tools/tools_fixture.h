// Runs the viewer on the scripted front end over a book built in memory,
// in a fresh directory of its own, for the reader tools' tests.
#pragma once
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <string>
#include <vector>
#include "platform/keys.h"
#include "platform/script/script.h"
#include "programs/bookview.h"
#include "tests/hooks/swap_testing.h"
#include "tests/platform/host_test_dir.h"
#include "tests/support/book_builder.h"
#include "viewer/engine/viewer.h"

namespace keys = platform::keys;

// Lines "Line 1" to "Line n".
inline std::vector<std::string> numbered_lines(int n)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
}

using Sections = std::vector<std::pair<std::string, uint16_t>>;

inline TestBook book_of(std::vector<std::string> lines, std::function<void(BookHeader&)> settings = {},
                        Sections sections = {})
{
    TestBook book;
    book.lines = std::move(lines);
    book.settings = std::move(settings);
    book.sections = std::move(sections);
    return book;
}

// Presses Esc, once, when the reader's end of a pipe holds 60,000 bytes
// that nobody takes: the viewer then waits on a stalled channel.
inline void press_esc_when_pipe_stalls(int reader)
{
    script::on_poll([reader, pressed = false]() mutable {
        int waiting = 0;
        if (!pressed && ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= 60000) {
            script::push_key(keys::esc);
            pressed = true;
        }
    });
}

class ToolsTest : public ::testing::Test {
protected:
    HostTestDir dir;

    // A fresh machine, its memory empty, with the book attached; every status
    // row shown while the program looks for keys is recorded (a test may put
    // its own hook there).
    void open_book(const TestBook& book, const script::DisplayProfile& profile = script::vga())
    {
        platform::machine_reset(profile);
        attach_test_book(book);
        status_rows.clear();
        later.clear();
        const int rows = profile.start_rows;
        script::on_poll([this, rows] {
            const std::string row = script::row_text(rows);
            if (status_rows.empty() || status_rows.back() != row) status_rows.push_back(row);
        });
        script::on_idle([this] {
            if (later.empty()) return;
            later.front()();
            later.pop_front();
        });
    }

    // Keys that an operation reading the keyboard as it goes (a scan, an
    // export, a printout) would take: typed once the program waits again.
    std::deque<std::function<void()>> later;
    void then(std::function<void()> keys) { later.push_back(std::move(keys)); }

    std::vector<std::string> status_rows;
    // Whether a status row that begins with start was shown.
    bool saw_status(const std::string& start) const
    {
        for (const std::string& row : status_rows)
            if (row.compare(0, start.size(), start) == 0) return true;
        return false;
    }

    // Keys: text is typed character by character.
    void type(const std::string& text) { script::push_text(text); }
    void press(uint16_t key) { script::push_key(key); }
    void enter() { press(keys::enter); }
    void esc() { press(keys::esc); }

    // Runs the viewer, started as the program starts it, until its keys run
    // out; the screen stays as it was then.
    void run_viewer_until_keys_run_out()
    {
        ASSERT_EQ(script::run([] {
                      bookview_start();
                      run_viewer();
                  }),
                  -1);
    }

    // The columns of a row painted in attr.
    static std::vector<int> columns_in(int row, uint8_t attr)
    {
        std::vector<int> columns;
        for (int c = 1; c <= 80; ++c)
            if (script::attr_at(c, row) == attr) columns.push_back(c);
        return columns;
    }

    static std::string status_row(int rows = 25) { return script::row_text(rows); }
};
