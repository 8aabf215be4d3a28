// The terminal target's form of an export: a text file as this system's
// programs expect one, UTF-8 with LF line ends, each character as the
// screen shows it (code page 437's glyphs, those of the low codes in a
// picture included). BOOKVIEW_EXPORT=cp437 gives the DOS form instead, the
// book's bytes with CR LF.
#include "viewer/tools/export_form.h"
#include "book/book_image.h"
#include "common/text/cp437.h"
#include "common/text/utf8_cp437.h"
#include "platform/host.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/export.h"
#include "viewer/tools/output_sink.h"

namespace {

// BOOKVIEW_EXPORT=cp437, exactly: any other value is the default form.
bool dos_form()
{
    const char* form = platform::get_env("BOOKVIEW_EXPORT");
    if (form == nullptr) return false;
    const char* dos = "cp437";
    while (*form != 0 && *form == *dos) ++form, ++dos;
    return *form == 0 && *dos == 0;
}

void put_in_form(Text text, bool bytes)
{
    if (bytes) {
        sink_put_text(text);
        return;
    }
    for (int i = 0; i < text.length(); ++i) {
        uint8_t utf8[4];
        const int count = utf8_encode(cp437_unicode[text[i]], utf8);
        for (int k = 0; k < count; ++k) sink_put(utf8[k]);
    }
}

// A picture line's cells as the screen shows them: line_text gives a blank
// for a low code, whose glyph UTF-8 can carry. False for a text line.
bool picture_cells(uint16_t line, String255& text)
{
    LineCursor cursor = open_line(line, view.normal_attr);
    if (!is_picture(cursor)) return false;
    text.clear();
    Element element;
    while (next_element(cursor, element))
        for (int i = 0; i < element.count && text.push(element.glyph); ++i) {}
    return true;
}

} // namespace

void put_export_line_end()
{
    if (dos_form()) sink_put(13);
    sink_put(10);
}

void put_export_line(uint16_t line)
{
    const bool bytes = dos_form();
    String255 text{};
    if ((bytes || !picture_cells(line, text)) && !output_line(line, text)) return;
    put_in_form(view.margin_blanks, bytes);
    put_in_form(text, bytes);
    put_export_line_end();
}
