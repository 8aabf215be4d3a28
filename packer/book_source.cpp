// Reading a book source: the source text in lines, each decoded from UTF-8
// and handed on as a directive, a picture line or a text line.
#include "packer/book_source.h"
#include <cerrno>
#include "common/text/hosted/utf8_string.h"
#include "packer/source_reader.h"

namespace {

// The characters of one source line; bytes that are not UTF-8 are reported
// (a run of them once) and left out.
void decode_line(Reader& r, const std::string& bytes, Chars& s)
{
    s.clear();
    bool in_bad_run = false;
    for (size_t pos = 0; pos < bytes.size();) {
        char32_t ch;
        if (!next_utf8(bytes, pos, ch)) {
            if (!in_bad_run) r.error(static_cast<int>(s.size()) + 1, "the source is not valid UTF-8 here");
            in_bad_run = true;
            continue;
        }
        in_bad_run = false;
        if (ch == 0xFEFF && r.line == 1 && s.empty()) continue;   // byte order mark
        s += ch;
    }
}

void source_line(Reader& r, Chars& s)
{
    if (!s.empty() && s[0] == '@') {
        if (s.size() < 2 || s[1] != '@') {
            read_directive(r, s);
            return;
        }
        s.erase(0, 1);   // "@@" stands for "@"
        r.shift = 1;
    }
    if (r.in_picture) {
        read_picture_line(r, s);
        return;
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    read_text_line(r, s);
}

void take_line(Reader& r, std::string& bytes, Chars& chars)
{
    if (too_long(r, bytes)) return;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    ++r.line;
    r.shift = 0;
    decode_line(r, bytes, chars);
    source_line(r, chars);
    check_limits(r);
}

// Hands on the whole lines of one piece of the text; a line that goes on in
// the next piece waits in pending.
void take_piece(Reader& r, const char* start, const char* stop, std::string& pending, Chars& chars)
{
    for (const char* p = start; p < stop && !r.stopped; ++p) {
        if (*p != '\n') continue;
        pending.append(start, p);
        take_line(r, pending, chars);
        pending.clear();
        start = p + 1;
    }
    if (!r.stopped) pending.append(start, stop);
}

} // namespace

BookSource read_book_source(const SourceRead& read, SourceReport& report)
{
    BookSource src;
    src.book = platform::empty_book();
    platform::default_header(*src.book.header);
    Reader r(src, report);
    Chars chars;
    std::string pending;
    std::vector<char> buffer(max_source_line);
    for (bool ended = false; !ended && !r.stopped;) {
        const long count = read(buffer.data(), buffer.size());
        if (count < 0) {
            report.read_error = errno != 0 ? errno : EIO;
            return src;
        }
        ended = count == 0;
        take_piece(r, buffer.data(), buffer.data() + count, pending, chars);
        if (r.stopped) break;
        if (too_long(r, pending) || !ended || pending.empty()) continue;
        take_line(r, pending, chars);   // the last line, without a line end
    }
    src.end = {r.line + 1, 1};
    if (!r.stopped) check_end(r);
    return src;
}
