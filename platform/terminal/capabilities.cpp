// What the terminal can do, from its compiled terminfo description, read
// by the program itself: the capabilities by their standard index.
#include "platform/terminal/capabilities.h"
#include <cstdint>
#include <cstring>
#include "platform/terminal/padding.h"
#include "platform/terminal/parameters.h"
#include "platform/terminal/terminfo_entry.h"

namespace platform::terminal {

namespace {

// The standard indices of the capabilities used.
enum Flag { am = 1, xenl = 4, gn = 6, hc = 7, msgr = 14, npc = 25 };
enum Number { colors = 13 };
enum String {
    bel = 1, cr = 2, csr = 3, clear = 5, el = 6, hpa = 8, cup = 10, cud1 = 11, home = 12, civis = 13, cub1 = 14,
    cnorm = 16, cuf1 = 17, cuu1 = 19, cvvis = 20, dl1 = 22, blink = 26, bold = 27, smcup = 28, smir = 31,
    rev = 34, smul = 36, rmacs = 38, sgr0 = 39, rmcup = 40, rmir = 42, ich1 = 52, il1 = 53, rmkx = 88,
    pad = 104, dl = 106, cud = 107, ich = 108, indn = 109, il = 110, cub = 111, cuf = 112, rin = 113, cuu = 114,
    vpa = 127, ind = 129, ri = 130, smam = 151, rmam = 152, op = 297, setaf = 359, setab = 360
};

std::string ready(String index) { return padded(entry_string(index)); }

std::string template_of(String index)
{
    const char* s = entry_string(index);
    return s ? std::string(s) : std::string();
}

} // namespace

bool load_terminal_description(const char* name, int output)
{
    // A generic type or a hard-copy terminal is no screen to draw on.
    if (!read_terminfo_entry(name) || entry_flag(gn) || entry_flag(hc)) return false;
    use_padding(entry_string(pad), entry_flag(npc), output);
    return true;
}

Capabilities terminal_capabilities()
{
    Capabilities c;
    c.cup = template_of(cup);
    c.home = ready(home);
    c.cr = ready(cr);
    c.vpa = template_of(vpa);
    c.hpa = template_of(hpa);
    c.cud1 = ready(cud1);
    c.cud = template_of(cud);
    c.cuu1 = ready(cuu1);
    c.cuu = template_of(cuu);
    c.cuf1 = ready(cuf1);
    c.cuf = template_of(cuf);
    c.cub1 = ready(cub1);
    c.cub = template_of(cub);
    c.el = ready(el);
    c.clear = ready(clear);
    c.csr = template_of(csr);
    c.ind = ready(ind);
    c.indn = template_of(indn);
    c.ri = ready(ri);
    c.rin = template_of(rin);
    c.il1 = ready(il1);
    c.il = template_of(il);
    c.dl1 = ready(dl1);
    c.dl = template_of(dl);
    c.sgr0 = ready(sgr0);
    c.bold = ready(bold);
    c.blink = ready(blink);
    c.rev = ready(rev);
    c.smul = ready(smul);
    c.setaf = template_of(setaf);
    c.setab = template_of(setab);
    c.op = ready(op);
    c.civis = ready(civis);
    c.cnorm = ready(cnorm);
    c.cvvis = ready(cvvis);
    c.smcup = ready(smcup);
    c.rmcup = ready(rmcup);
    c.bel = ready(bel);
    c.smam = ready(smam);
    c.rmam = ready(rmam);
    c.smir = ready(smir);
    c.ich = template_of(ich);
    c.ich1 = ready(ich1);
    c.rmir = ready(rmir);
    c.rmkx = ready(rmkx);
    c.rmacs = ready(rmacs);
    c.am = entry_flag(am);
    c.xenl = entry_flag(xenl);
    c.msgr = entry_flag(msgr);
    const int colours = entry_number(colors);
    const bool usable = !c.setaf.empty() && !c.setab.empty() && !c.op.empty();
    c.colours = usable && colours > 0 ? colours : 0;
    return c;
}

// The screen writer asks for the same few moves and colours again and again;
// the last results are kept, since the template is read anew each time.
// Plain bytes with no constructor, so that the table takes memory only where
// it is used.
namespace {
// Templates and results up to these lengths are kept (the colours' templates
// run to some 70 bytes, the results to a few).
constexpr size_t kept_template = 127, kept_text = 31;
struct Formatted {
    int p1, p2;
    uint8_t cap_length, text_length;   // cap_length 0: nothing kept
    char cap[kept_template], text[kept_text];
};
// Four results for each of 64 keys' remainders, the oldest replaced: 43 KB,
// a few pages for the process to take when it starts (each asked for once
// to read and once to write).
constexpr unsigned sets = 64, ways = 4;
Formatted recent[sets][ways];
uint8_t oldest[sets];

bool holds(const Formatted& f, const std::string& cap, int p1, int p2)
{
    return f.cap_length == cap.size() && f.p1 == p1 && f.p2 == p2 && std::memcmp(cap.data(), f.cap, f.cap_length) == 0;
}

void keep(Formatted& f, const std::string& cap, int p1, int p2, const std::string& text)
{
    if (cap.size() > kept_template || text.size() > kept_text) return;
    f.p1 = p1;
    f.p2 = p2;
    f.cap_length = static_cast<uint8_t>(cap.copy(f.cap, kept_template));
    f.text_length = static_cast<uint8_t>(text.copy(f.text, kept_text));
}

void append_decimal(std::string& out, int value)
{
    char digits[12];
    char* end = digits + sizeof digits;
    char* at = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    out.append(at, static_cast<size_t>(end - at));
}

// The usual templates, of plain text and decimal parameters ("%p1%d",
// "%p2%d", "%i" adding one to both, "%%") and without padding, made without
// running the % language; false for any other.
bool formatted_simply(const std::string& cap, int p1, int p2, std::string& out)
{
    int p[2] = {p1, p2};
    const char* s = cap.data();
    const size_t size = cap.size();
    for (size_t i = 0; i < size; ++i) {
        size_t plain = i;
        while (plain < size && s[plain] != '%' && s[plain] != '$') ++plain;
        out.append(s + i, plain - i);
        i = plain;
        if (i == size) break;
        const char* rest = s + i;
        const size_t left = size - i;
        if (*rest == '$') return false;
        if (left >= 2 && rest[1] == '%') {
            out += '%';
            ++i;
        } else if (left >= 2 && rest[1] == 'i') {
            // Once, however often it stands there.
            p[0] = p1 + 1;
            p[1] = p2 + 1;
            ++i;
        } else if (left >= 5 && rest[1] == 'p' && (rest[2] == '1' || rest[2] == '2') && rest[3] == '%' && rest[4] == 'd') {
            append_decimal(out, p[rest[2] - '1']);
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::string format(const std::string& cap, int p1, int p2)
{
    if (cap.empty()) return cap;
    // Placed by where the template is kept; found only by its text.
    uint64_t key = reinterpret_cast<uintptr_t>(cap.data()) >> 3 ^ static_cast<uint64_t>(p1) * 0x9E3779B97F4A7C15u ^
                   static_cast<uint64_t>(p2) * 0xC2B2AE3D27D4EB4Fu;
    key ^= key >> 29;
    Formatted* set = recent[key % sets];
    for (unsigned way = 0; way < ways; ++way)
        if (holds(set[way], cap, p1, p2)) return std::string(set[way].text, set[way].text_length);
    uint8_t& victim = oldest[key % sets];
    Formatted& slot = set[victim];
    victim = static_cast<uint8_t>((victim + 1) % ways);
    std::string text;
    if (!formatted_simply(cap, p1, p2, text)) text = padded(with_parameters(cap.c_str(), p1, p2).c_str());
    keep(slot, cap, p1, p2, text);
    return text;
}

} // namespace platform::terminal
