#include "platform/terminal/key_decoder.h"
#include <cstring>
#include "common/text/utf8_cp437.h"
#include "platform/keys.h"
#include "platform/pc/model.h"

namespace platform::terminal {

namespace {

constexpr uint8_t esc = 0x1B;

// ---- The BIOS codes of the extended keys, by modifier.
enum Modifier : uint8_t { plain, shift, ctrl, alt };

enum KeyId : uint8_t {
    k_up, k_down, k_right, k_left, k_home, k_end, k_pgup, k_pgdn, k_ins, k_del,
    k_f1, k_f2, k_f3, k_f4, k_f5, k_f6, k_f7, k_f8, k_f9, k_f10, k_f11, k_f12,
    k_back_tab,
    k_keypad,   // a key of the keypad in application mode: its BIOS pair is in its name
};

// Indexed by KeyId: scan codes with no modifier, Shift, Ctrl, Alt.
constexpr uint8_t extended_scans[][4] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},
    {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3},
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x0F, 0x0F, 0x0F, 0x0F},
};

uint16_t extended_key(KeyId id, Modifier mod) { return static_cast<uint16_t>(extended_scans[id][mod] << 8); }

// ---- The one table of escape sequences. Every form is first brought to
// (final byte, number): CSI n ~, CSI X, SS3 X; the Linux console's F1-F5
// (CSI [ A..E) become CSI 11..15 ~, rxvt's CSI n ^ / $ / @ become CSI n ~
// with Ctrl or Shift, rxvt's lower-case arrows carry Shift (CSI) or Ctrl (SS3).
// The keypad in application mode sends SS3 and a letter for each of its
// keys; they are the keys the PC's keypad gives (with Num Lock on, for the
// digits), whatever the modifiers.
struct SequenceName {
    char final;
    uint8_t number;        // for '~' only
    KeyId key;
    uint16_t keypad = 0;   // for k_keypad, SS3 only: the BIOS pair
};

constexpr SequenceName keypad_key(char final, uint16_t bios) { return {final, 0, k_keypad, bios}; }

constexpr SequenceName sequence_names[] = {
    {'A', 0, k_up}, {'B', 0, k_down}, {'C', 0, k_right}, {'D', 0, k_left},
    {'H', 0, k_home}, {'F', 0, k_end}, {'P', 0, k_f1}, {'Q', 0, k_f2},
    {'R', 0, k_f3}, {'S', 0, k_f4}, {'Z', 0, k_back_tab},
    {'~', 1, k_home}, {'~', 2, k_ins}, {'~', 3, k_del}, {'~', 4, k_end},
    {'~', 5, k_pgup}, {'~', 6, k_pgdn}, {'~', 7, k_home}, {'~', 8, k_end},
    {'~', 11, k_f1}, {'~', 12, k_f2}, {'~', 13, k_f3}, {'~', 14, k_f4},
    {'~', 15, k_f5}, {'~', 17, k_f6}, {'~', 18, k_f7}, {'~', 19, k_f8},
    {'~', 20, k_f9}, {'~', 21, k_f10}, {'~', 23, k_f11}, {'~', 24, k_f12},
    keypad_key('M', 0x1C0D), keypad_key('I', 0x0F09), keypad_key(' ', 0x3920),
    keypad_key('j', 0x372A), keypad_key('k', 0x4E2B), keypad_key('l', 0x332C),
    keypad_key('m', 0x4A2D), keypad_key('n', 0x532E), keypad_key('o', 0x352F),
    keypad_key('X', 0x0D3D), keypad_key('p', 0x5230), keypad_key('q', 0x4F31),
    keypad_key('r', 0x5032), keypad_key('s', 0x5133), keypad_key('t', 0x4B34),
    keypad_key('u', 0x4C35), keypad_key('v', 0x4D36), keypad_key('w', 0x4737),
    keypad_key('x', 0x4838), keypad_key('y', 0x4939),
};

struct Sequence {
    char final;
    uint8_t number;
    uint8_t modifier_param;   // xterm's m: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta)
    Modifier forced;          // a modifier the form itself carries
    bool ss3;                 // ESC O, not CSI
};

Modifier modifier_of(const Sequence& s)
{
    if (s.forced != plain) return s.forced;
    const int bits = s.modifier_param > 0 ? s.modifier_param - 1 : 0;
    if (bits & 4) return ctrl;
    if (bits & (2 | 8)) return alt;
    if (bits & 1) return shift;
    return plain;
}

// 0 when the sequence names no key we know (it is then dropped).
uint16_t key_of_sequence(Sequence s, bool alt_prefix)
{
    switch (s.final) {
    case '^': case '@': s.final = '~'; s.forced = ctrl; break;
    case '$': s.final = '~'; s.forced = shift; break;
    default: break;
    }
    Modifier mod = modifier_of(s);
    if (alt_prefix && mod == plain) mod = alt;
    for (const SequenceName& n : sequence_names) {
        if (n.final != s.final || (s.final == '~' && n.number != s.number) || (n.key == k_keypad && !s.ss3))
            continue;
        return n.key == k_keypad ? n.keypad : extended_key(n.key, mod);
    }
    return 0;
}

// ---- Single bytes.
struct ByteKey {
    uint8_t byte;
    uint16_t key;
};

// Control bytes whose BIOS key is not Ctrl + a letter. LF is Enter: the
// keypad's Enter arrives as LF in some terminals (tmux among them).
constexpr ByteKey control_keys[] = {
    {0x00, 0x0300}, {0x08, 0x0E08}, {0x7F, 0x0E08}, {0x09, 0x0F09}, {0x0D, 0x1C0D}, {0x0A, 0x1C0D},
    {0x1C, 0x2B1C}, {0x1D, 0x1B1D}, {0x1E, 0x071E}, {0x1F, 0x0C1F},
};

// Alt + a byte that is not a letter: char 0 and this scan code.
constexpr ByteKey alt_scans[] = {
    {'1', 0x78}, {'2', 0x79}, {'3', 0x7A}, {'4', 0x7B}, {'5', 0x7C}, {'6', 0x7D},
    {'7', 0x7E}, {'8', 0x7F}, {'9', 0x80}, {'0', 0x81}, {'-', 0x82}, {'=', 0x83},
    {'[', 0x1A}, {']', 0x1B}, {';', 0x27}, {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B},
    {',', 0x33}, {'.', 0x34}, {'/', 0x35}, {0x08, 0x0E}, {0x7F, 0x0E}, {0x0D, 0x1C},
    {0x0A, 0x1C}, {0x09, 0xA5},
};

uint16_t byte_key(uint8_t b)
{
    for (const ByteKey& k : control_keys)
        if (k.byte == b) return k.key;
    return static_cast<uint16_t>(scan_code_for(b) << 8 | b);
}

// 0 when Alt with this byte has no BIOS key.
uint16_t alt_key(uint8_t b)
{
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return static_cast<uint16_t>(scan_code_for(b) << 8);
    for (const ByteKey& k : alt_scans)
        if (k.byte == b) return static_cast<uint16_t>(k.key << 8);
    return 0;
}

// The code page 437 byte of a typed character: scan code 0, as the BIOS
// gives for characters entered by number. The glyphs of the control bytes
// (such as U+263A, byte 1) cannot be typed: as keys they would be Ctrl keys.
uint16_t cp437_key(uint32_t code_point)
{
    if (code_point < 0x80) return 0;   // an over-long form of a plain byte
    uint8_t byte = 0;
    if (!cp437_byte_of(code_point, byte) || byte < 0x20 || byte == 0x7F) return keys::untypable;
    return byte;
}

// ---- Parsing the held bytes.
struct Parsed {
    int length;     // bytes used; 0 = the key is not complete yet
    uint16_t key;   // 0 = nothing to deliver
    uint16_t col = 0, row = 0;   // a click's cell
};

constexpr Parsed incomplete{0, 0};

// Bracketed paste: CSI 200 ~ before the text, CSI 201 ~ after it. The start
// is no key; it is told from the keys by a value no key has.
constexpr uint16_t paste_start = 0xFFFF;
constexpr uint8_t paste_end_sequence[] = {esc, '[', '2', '0', '1', '~'};
constexpr uint16_t paste_start_number = 200;

// The keypad's space ends SS3 only.
bool is_final(uint8_t b, bool ss3) { return (b >= 0x40 && b <= 0x7E) || b == '$' || (ss3 && b == ' '); }

// An SGR mouse report, CSI < button ; col ; row M (press) or m (release),
// from position at (after the <). The wheel's notches (buttons 64 and 65,
// with any modifiers) and a press of the first button are keys; the rest
// is dropped.
Parsed parse_mouse(const uint8_t* buf, int n, int at)
{
    uint16_t params[3] = {0, 0, 0};
    int index = 0;
    for (int i = at; i < n; ++i) {
        const uint8_t b = buf[i];
        if (b >= '0' && b <= '9') {
            const int v = params[index] * 10 + (b - '0');
            params[index] = static_cast<uint16_t>(v > 9999 ? 9999 : v);
        } else if (b == ';') {
            if (index < 2) ++index;
        } else if (b == 'M' || b == 'm') {
            constexpr uint16_t modifiers = 4 | 8 | 16;
            const uint16_t button = params[0] & ~modifiers;
            if (b == 'M' && button == 64) return {i + 1, keys::wheel_up};
            if (b == 'M' && button == 65) return {i + 1, keys::wheel_down};
            if (b == 'M' && button == 0) return {i + 1, keys::click, params[1], params[2]};
            return {i + 1, 0};
        } else {
            return {i, 0};
        }
    }
    return incomplete;
}

// Parameters and final byte of CSI or SS3, from position at.
Parsed parse_parameters(const uint8_t* buf, int n, int at, bool ss3, bool alt_prefix)
{
    if (!ss3 && at < n && buf[at] == '<') return parse_mouse(buf, n, at + 1);
    uint8_t params[4] = {0, 0, 0, 0};
    int index = 0;
    bool has_params = false;
    bool private_form = false;
    for (int i = at; i < n; ++i) {
        const uint8_t b = buf[i];
        if (b >= '0' && b <= '9') {
            const int v = params[index] * 10 + (b - '0');
            params[index] = static_cast<uint8_t>(v > 255 ? 255 : v);
            has_params = true;
        } else if (b == ';' || b == ':') {
            if (index < 3) ++index;
            has_params = true;
        } else if (b >= 0x3C && b <= 0x3F) {
            private_form = true;
        } else if (is_final(b, ss3)) {
            if (private_form) return {i + 1, 0};
            if (b == '~' && params[0] == paste_start_number && index == 0 && !ss3) return {i + 1, paste_start};
            Sequence s{static_cast<char>(b), params[0], 0, plain, ss3};
            if (index >= 1) s.modifier_param = params[1];
            if (ss3 && has_params && index == 0) s.modifier_param = params[0];   // old form: ESC O 5 A
            if (b >= 'a' && b <= 'd') {
                s.final = static_cast<char>(b - 'a' + 'A');
                s.forced = ss3 ? ctrl : shift;
            }
            return {i + 1, key_of_sequence(s, alt_prefix)};
        } else {
            return {i, 0};   // not a sequence after all: drop what came before
        }
    }
    return incomplete;
}

// buf[0] is Esc and buf[1] is '[' or 'O'.
Parsed parse_sequence(const uint8_t* buf, int n, bool alt_prefix)
{
    if (n < 3) return incomplete;
    if (buf[1] == '[' && buf[2] == '[') {   // Linux console F1-F5
        if (n < 4) return incomplete;
        if (buf[3] < 'A' || buf[3] > 'E') return {4, 0};
        Sequence s{'~', static_cast<uint8_t>(11 + buf[3] - 'A'), 0, plain, false};
        return {4, key_of_sequence(s, alt_prefix)};
    }
    return parse_parameters(buf, n, 2, buf[1] == 'O', alt_prefix);
}

Parsed parse_escape(const uint8_t* buf, int n)
{
    if (n < 2) return incomplete;
    const uint8_t b1 = buf[1];
    if (b1 == '[' || b1 == 'O') return parse_sequence(buf, n, false);
    if (b1 == esc) {
        if (n < 3) return incomplete;
        if (buf[2] == '[' || buf[2] == 'O') {
            const Parsed p = parse_sequence(buf + 1, n - 1, true);
            return p.length == 0 ? p : Parsed{p.length + 1, p.key};
        }
        return {1, keys::esc};
    }
    const uint16_t k = alt_key(b1);
    return k ? Parsed{2, k} : Parsed{1, keys::esc};
}

Parsed parse_utf8(const uint8_t* buf, int n)
{
    const uint8_t b0 = buf[0];
    int length;
    uint32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; cp = b0 & 0x07; }
    else return {1, 0};
    for (int i = 1; i < length; ++i) {
        if (i >= n) return incomplete;
        if ((buf[i] & 0xC0) != 0x80) return {i, 0};
        cp = cp << 6 | (buf[i] & 0x3F);
    }
    return {length, cp437_key(cp)};
}

// Inside a paste: its end, or one character of its text (0: left out).
Parsed parse_pasted(const uint8_t* buf, int n)
{
    if (buf[0] == esc) {
        const int compared = n < static_cast<int>(sizeof paste_end_sequence) ? n : sizeof paste_end_sequence;
        if (std::memcmp(buf, paste_end_sequence, compared) != 0) return {1, 0};
        return compared == sizeof paste_end_sequence ? Parsed{compared, keys::pasted} : incomplete;
    }
    if (buf[0] >= 0x80) return parse_utf8(buf, n);
    return {1, static_cast<uint16_t>(buf[0] >= 0x20 && buf[0] != 0x7F ? buf[0] : 0)};
}

Parsed parse(const uint8_t* buf, int n)
{
    if (buf[0] == esc) return parse_escape(buf, n);
    if (buf[0] >= 0x80) return parse_utf8(buf, n);
    return {1, byte_key(buf[0])};
}

void drop_held(KeyDecoder& d, int count)
{
    std::memmove(d.held, d.held + count, d.held_count - count);
    d.held_count = static_cast<uint8_t>(d.held_count - count);
}

// A key beyond the ring's capacity is dropped, as a full keyboard buffer does.
void deliver(KeyDecoder& d, uint16_t key)
{
    if (key == 0 || d.key_count == decoder_key_capacity) return;
    d.keys[(d.first_key + d.key_count) % decoder_key_capacity] = key;
    ++d.key_count;
}

void forget_paste(KeyDecoder& d)
{
    d.paste_length = 0;
    d.paste_untypable = false;
}

// A parsed piece of a paste: its text kept, as far as there is room.
void take_pasted_piece(KeyDecoder& d, uint16_t key)
{
    if (key == keys::pasted) {
        d.pasting = false;
        if (d.pastes_accepted) deliver(d, key);
        else forget_paste(d);
    } else if (key == keys::untypable) {
        d.paste_untypable = true;
    } else if (key != 0 && d.paste_length < sizeof d.paste) {
        d.paste[d.paste_length++] = static_cast<uint8_t>(key);
    }
}

void take_parsed(KeyDecoder& d, const Parsed& p)
{
    if (d.pasting) {
        take_pasted_piece(d, p.key);
    } else if (p.key == paste_start) {   // a paste that no field took is gone
        d.pasting = true;
        forget_paste(d);
    } else {
        if (p.key == keys::click) {
            d.click_col = p.col;
            d.click_row = p.row;
        }
        deliver(d, p.key);
    }
}

// Delivers every complete key at the front of the held bytes.
void drain(KeyDecoder& d)
{
    while (d.held_count > 0) {
        const Parsed p = d.pasting ? parse_pasted(d.held, d.held_count) : parse(d.held, d.held_count);
        if (p.length == 0) {
            if (d.held_count == sizeof d.held) d.held_count = 0;   // no key is this long
            return;
        }
        take_parsed(d, p);
        drop_held(d, p.length);
    }
}

} // namespace

void decoder_feed(KeyDecoder& d, uint8_t byte)
{
    d.held[d.held_count++] = byte;
    drain(d);
}

void decoder_timeout(KeyDecoder& d)
{
    while (d.held_count > 0) {
        if (d.held[0] != esc || d.pasting) {   // a cut-off character, or a paste's end
            d.held_count = 0;
            return;
        }
        if (d.held_count == 1 || d.held[1] == esc) {
            deliver(d, keys::esc);
            drop_held(d, 1);
        } else if (d.held_count == 2) {   // Esc then '[' or 'O': Alt with that key
            const uint16_t k = alt_key(d.held[1]);
            deliver(d, k ? k : keys::esc);
            drop_held(d, k ? 2 : 1);
        } else {                          // a cut-off sequence
            d.held_count = 0;
            return;
        }
        drain(d);
    }
}

bool decoder_holding(const KeyDecoder& d) { return d.held_count > 0; }

bool decoder_has_key(const KeyDecoder& d) { return d.key_count > 0; }

uint16_t decoder_take_key(KeyDecoder& d)
{
    const uint16_t key = d.keys[d.first_key];
    d.first_key = static_cast<uint16_t>((d.first_key + 1) % decoder_key_capacity);
    --d.key_count;
    return key;
}

int decoder_room(const KeyDecoder& d) { return decoder_key_capacity - d.key_count - d.held_count; }

uint8_t decoder_take_paste(KeyDecoder& d, uint8_t* out, uint8_t capacity, bool& untypable)
{
    const uint8_t n = d.paste_length < capacity ? d.paste_length : capacity;
    std::memcpy(out, d.paste, n);
    untypable = d.paste_untypable;
    forget_paste(d);
    return n;
}

} // namespace platform::terminal
