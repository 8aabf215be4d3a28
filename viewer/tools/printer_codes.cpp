#include "viewer/tools/printer_codes.h"
#include "book/book_codes.h"

namespace {

constexpr uint8_t esc = 0x1B;

template <int N>
constexpr PString<6> bytes(const uint8_t (&b)[N])
{
    PString<6> s{};
    s.len = N;
    for (int i = 0; i < N; ++i) s.chars[i] = b[i];
    return s;
}

struct Substitute {
    uint8_t byte;
    uint8_t plain;
};

// Horizontal lines, vertical lines, then corners, crossings and the left and
// right tees. The upper and lower tees are printed as they are.
constexpr Substitute line_substitutes[] = {
    {0xC4, '-'}, {0xCD, '-'},
    {0xB3, '|'}, {0xBA, '|'},
    {0xBF, '+'}, {0xBB, '+'}, {0xDA, '+'}, {0xC9, '+'}, {0xC0, '+'}, {0xC8, '+'}, {0xD9, '+'},
    {0xBC, '+'}, {0xC5, '+'}, {0xCE, '+'}, {0xCC, '+'}, {0xB9, '+'}, {0xC3, '+'}, {0xB4, '+'},
};

} // namespace

const PrinterCodes laser_codes = {
    bytes({esc, '(', 's', '5', 'B'}), bytes({esc, '(', 's', '0', 'B'}),
    bytes({esc, '(', 's', '1', 'S'}), bytes({esc, '(', 's', '0', 'S'}),
    bytes({esc, '&', 'd', 'D'}),      bytes({esc, '&', 'd', '@'}),
    PString<6>{},                     false,
};

const PrinterCodes dot_matrix_codes = {
    bytes({esc, 'E'}),       bytes({esc, 'F'}),
    bytes({esc, '4'}),       bytes({esc, '5'}),
    bytes({esc, '-', 0x01}), bytes({esc, '-', 0x00}),
    bytes({esc, 'C'}),       true,
};

const PString<6>* code_sequence(const PrinterCodes& codes, uint8_t byte)
{
    switch (byte) {
    case highlight1_on: return &codes.bold_on;
    case highlight1_off: return &codes.bold_off;
    case highlight2_on: return &codes.italic_on;
    case highlight2_off: return &codes.italic_off;
    case highlight3_on: return &codes.underline_on;
    case highlight3_off: return &codes.underline_off;
    default: return nullptr;
    }
}

uint8_t plain_line_char(uint8_t byte)
{
    for (const Substitute& s : line_substitutes)
        if (s.byte == byte) return s.plain;
    return byte;
}
