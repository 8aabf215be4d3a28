// The printout goes to the platform's printer channel through the output
// sink, whose buffer is sent at every line end; a write the printer refuses
// stops the printout with a message, so nothing is silently lost, and Esc
// stops it while the printer takes no bytes, as between lines.
#include "viewer/engine/status_line.h"
#include "viewer/tools/printing.h"
#include "console/fills.h"
#include "console/screen_writes.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "book/book_image.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/output_range.h"
#include "viewer/tools/output_sink.h"
#include "viewer/tools/printer_codes.h"
#include "viewer/tools/search_state.h"
#include "viewer/tools/status_questions.h"
#include "viewer/tools/tools.h"

PrintState printing;

namespace {

constexpr int16_t default_page_length = 66;
constexpr int16_t heading_and_margin_lines = 12;   // six heading lines, six at the foot
constexpr uint8_t heading_field = 73;
constexpr uint8_t form_feed_byte = 12;

const PrinterCodes* codes = &dot_matrix_codes;

void print_line_end()
{
    sink_put(13);
    sink_put(10);
    sink_flush();
}

void show_printing_banner()
{
    fast_write(1, view.screen_rows, make_attr(14, 1), "  PRINTING (press Esc to cancel)  ");
}

void page_heading()
{
    PString<8> digits{};
    append_number(digits, printing.page_number);
    sink_put_text(fill_string(static_cast<uint8_t>(heading_field - digits.length()), ' '));
    sink_put_text(digits);
    sink_put('.');
    print_line_end();
    for (int i = 0; i < 5; ++i) print_line_end();
}

// A form feed and the next page's heading; false when the reader stops the
// printout after a page.
bool page_break()
{
    sink_put(form_feed_byte);
    ++printing.page_number;
    if (printing.pause) {
        if (!sink_flush()) return false;
        ask_yes_no("Continue with next page", printing.continue_answer);
        if (!printing.continue_answer) return false;
        show_printing_banner();
    }
    page_heading();
    printing.lines_on_page = 0;
    return true;
}

bool before_first_section(uint16_t line)
{
    const BookHeader& h = book();
    return h.section_start_count > 0 && line == h.section_start_line[0] - 1;
}

// One text byte of line n; false when a page break stops the printout.
bool print_char(uint8_t byte, uint16_t line)
{
    if (const PString<6>* sequence = code_sequence(*codes, byte)) {
        sink_put_text(*sequence);
        return true;
    }
    const uint8_t plain = printing.alt_line_chars ? plain_line_char(byte) : byte;
    if (plain != byte) {
        sink_put(plain);
        return true;
    }
    if (byte == book().hidden_char) {
        if (before_first_section(line) || printing.lines_on_page == 0) return true;
        return page_break();
    }
    if (byte == form_feed_byte) return page_break();
    sink_put(byte);
    return true;
}

// The printer type: false on Esc.
bool ask_printer_type()
{
    const uint8_t key = ask_letter(" <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? ", 'E',
                                   "\r\x1b" "EH");
    draw_status_line();
    if (key == key_esc) return false;
    printing.laser_printer = key == 'H';
    codes = printing.laser_printer ? &laser_codes : &dot_matrix_codes;
    printing.page_length = default_page_length;
    return true;
}

// A decimal number in the answer's first 8 characters, with an optional
// sign, that fits the page length's type.
bool parse_page_length(Text answer, int16_t& value)
{
    const Text number_text = answer.first(8);
    const bool negative = number_text.length() > 0 && number_text[0] == '-';
    const int first_digit = number_text.length() > 0 && (negative || number_text[0] == '+') ? 1 : 0;
    if (number_text.length() == first_digit) return false;
    int32_t number = 0;
    for (int i = first_digit; i < number_text.length(); ++i) {
        if (number_text[i] < '0' || number_text[i] > '9') return false;
        number = number * 10 + (number_text[i] - '0');
    }
    if (negative) number = -number;
    if (number < -32768 || number > 32767) return false;
    value = static_cast<int16_t>(number);
    return true;
}

// The page length as the prompt offers it, a rejected negative one included.
PString<8> page_length_text()
{
    PString<8> text{};
    if (printing.page_length < 0) text.push('-');
    append_number(text, static_cast<uint32_t>(printing.page_length < 0 ? -printing.page_length : printing.page_length));
    return text;
}

// The range and the page length, asked again until the length lies in
// 13..199; false on Esc.
bool ask_range_and_page_length()
{
    for (;;) {
        choose_output_range();
        if (answer_key == answer_cancelled) return false;
        const String255 answer = status_prompt("Printing page length: ", page_length_text());
        if (answer_key == answer_cancelled) return false;
        int16_t number = 0;
        if (!parse_page_length(answer, number)) {
            printing.page_length = default_page_length;
            continue;
        }
        printing.page_length = number;
        if (number > 12 && number < 200) return true;
    }
}

// Prints one book line; false when the printout stops.
bool print_book_line(uint16_t line)
{
    String255 text{};
    if (!output_source(line, text)) return true;
    sink_put_text(view.margin_blanks);
    for (int i = 0; i < text.length(); ++i)
        if (!print_char(text[i], line)) return false;
    print_line_end();
    ++printing.lines_on_page;
    return sink_open();
}

void print_range()
{
    if (codes->initial_takes_page_length) {
        sink_put_text(codes->initial);
        sink_put(static_cast<uint8_t>(printing.page_length));
    }
    printing.lines_on_page = 0;
    printing.page_number = 1;
    page_heading();
    for (uint32_t n = line_range.range_first; n <= line_range.range_last && sink_open(); ++n) {
        if (esc_waiting()) return;
        if (printing.lines_on_page == printing.page_length - heading_and_margin_lines && !page_break()) return;
        if (!print_book_line(static_cast<uint16_t>(n))) return;
    }
    if (marked_output) return;
    while (printing.lines_on_page < printing.page_length - 6 && sink_open()) {
        print_line_end();
        ++printing.lines_on_page;
    }
}

} // namespace

void reset_printing()
{
    printing = PrintState{};
    printing.page_length = default_page_length;
    printing.continue_answer = true;
}

bool printer_ready()
{
    return (platform::bios_printer_status() & 0xB8) == 0x90;
}

void ask_yes_no(Text question, bool& answer)
{
    String255 text{};
    text.assign(" ");
    text.append(question.chars, question.length());
    text.append(" ? (Y/N) ");
    const uint8_t key = ask_letter(text, answer ? 'Y' : 'N', "\r" "YN");
    if (key != key_enter) answer = key == 'Y';
    use_normal_attr();
    draw_status_line();
}

void print_text()
{
    printing.pause = false;
    if (!printer_ready()) {
        const uint8_t bell = 7;
        platform::con_write(&bell, 1);
        show_message("Printer not ready");
        draw_status_line();
        return;
    }
    if (!ask_printer_type() || !ask_range_and_page_length()) {
        draw_status_line();
        return;
    }
    draw_status_line();
    ask_yes_no("Pause after each page", printing.pause);
    ask_yes_no("Use alternative line drawing characters", printing.alt_line_chars);
    show_printing_banner();
    bool failed = platform::printer_open() != platform::dos_ok;
    if (!failed) {
        sink_start_printer();
        print_range();
        sink_flush();
        failed = platform::printer_close() != platform::dos_ok || sink.end == SinkEnd::failed;
    }
    if (failed) show_message("Printer error: printing stopped");
    draw_status_line();
}
