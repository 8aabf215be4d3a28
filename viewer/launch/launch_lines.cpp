// The launch line syntax. Every scan stops at the end of the text.
#include "viewer/launch/launch_lines.h"
#include "common/bytes.h"
#include "book/book_image.h"

namespace {

constexpr uint8_t blank = ' ';
constexpr int options_allowed = 2;

struct LaunchOption {
    uint8_t letter;
    bool LaunchRequest::*flag;
};

// Any other letter is read and ignored.
constexpr LaunchOption launch_options[] = {
    {'P', &LaunchRequest::no_pause},
    {'S', &LaunchRequest::no_swap},
};

int skip_blanks(Text t, int i)
{
    while (i < t.length() && t[i] == blank) ++i;
    return i;
}

// The first position at or after i that holds ch; -1 when there is none.
int find_from(Text t, int i, uint8_t ch)
{
    for (; i < t.length(); ++i)
        if (t[i] == ch) return i;
    return -1;
}

void set_option(uint8_t letter, LaunchRequest& request)
{
    for (const LaunchOption& option : launch_options)
        if (option.letter == letter) request.*option.flag = true;
}

// The options after the marker; returns where the separator's scan starts.
int read_options(Text t, LaunchRequest& request)
{
    int i = 2;
    for (int n = 0; n < options_allowed; ++n) {
        i = skip_blanks(t, i);
        if (i < t.length() && t[i] == '-') {
            ++i;
            if (i < t.length()) set_option(upper_ascii(t[i++]), request);
        }
    }
    return i;
}

} // namespace

bool parse_launch_line(Text t, LaunchRequest& request)
{
    request.no_pause = false;
    request.no_swap = false;
    request.program_name.clear();
    request.arguments.clear();
    const int colon = find_from(t, read_options(t, request), ':');
    if (colon < 0) return false;
    // The first character after the ":" belongs to the command, even a "]".
    const int start = colon + 1;
    const int close = find_from(t, start + 1, ']');
    if (close < 0) return false;

    const Text command(t.chars + start, static_cast<uint8_t>(close - start));
    const int cut = find_from(command, 0, blank);
    const int name_length = cut < 0 ? command.length() : cut;
    request.program_name.assign(command.chars, name_length);
    for (int i = 0; i < name_length; ++i) request.program_name[i] = upper_ascii(request.program_name[i]);
    if (cut >= 0) {
        const int from = skip_blanks(command, cut);
        request.arguments.assign(command.chars + from, command.length() - from);
    }
    return true;
}

bool is_launch_line(uint16_t line)
{
    if (line < 1 || line > book().line_count) return false;
    if (is_picture(open_line(line, 0))) return false;
    const String255 text = line_text(line, true);
    if (text.length() < 2 || text[0] != '[' || text[1] != 'X') return false;
    LaunchRequest parsed;
    return parse_launch_line(text, parsed);
}
