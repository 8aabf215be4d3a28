// The % language as the terminal library runs it: a stack of at most 20
// numbers (a push beyond is dropped, a pop of an empty stack gives 0), the
// variables a to z cleared for each template and A to Z kept from one to the
// next, %i adding one to the first two parameters once. The parameters are
// numbers, so a %s shows an empty text and %l gives 0.
#include "platform/terminal/parameters.h"
#include <cctype>
#include <cstdio>
#include <cstring>

namespace platform::terminal {

namespace {

constexpr int stack_size = 20, most_width = 10000;

struct Run {
    int params[9];
    bool incremented;
    int stack[stack_size];
    int depth;
    int dynamic[26];
};

int kept[26];   // the variables A to Z

void push(Run& r, int value)
{
    if (r.depth < stack_size) r.stack[r.depth++] = value;
}

int pop(Run& r) { return r.depth > 0 ? r.stack[--r.depth] : 0; }

// The flags, width and precision after a '%' (a '-' flag only after a ':',
// since %- subtracts), gathered into a printf format; s is left at the
// character after them. A width over 10000 or a second '.' drops them all.
const char* read_conversion(const char* s, std::string& format, int& width)
{
    format = "%";
    bool minus_allowed = false, dot = false, broken = false;
    int value = 0, before_dot = 0;
    for (bool done = false; *s != '\0' && !done;) {
        const char c = *s;
        if (std::strchr("cdoxXs", c)) {
            format += c;
            done = true;
        } else if (c == '.') {
            format += *s++;
            broken |= dot;
            dot = true;
            before_dot = value;
            value = 0;
        } else if (c == '#' || c == ' ' || (c == '-' && minus_allowed)) {
            format += *s++;
        } else if (c == ':') {
            ++s;
            minus_allowed = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + (c - '0');
            broken |= value > most_width;
            format += *s++;
        } else {
            done = true;
        }
    }
    if (broken) {
        format = std::string("%") + *s;
        width = 0;
    } else {
        width = dot && before_dot > value ? before_dot : value;
    }
    return s;
}

template <typename T> void append_printed(std::string& out, const std::string& format, T value, int width)
{
    const size_t at = out.size(), room = static_cast<size_t>(width) + 32;
    out.resize(at + room);
    const int n = std::snprintf(&out[at], room, format.c_str(), value);
    out.resize(at + static_cast<size_t>(n > 0 ? n : 0));
}

// From the %t or %e at s: on to the %e (else_too) or %; that closes it,
// passing over nested conditions; s is left on its letter or the end.
const char* skip_branch(const char* s, bool else_too)
{
    int level = 0;
    for (++s; *s != '\0'; ++s) {
        if (*s != '%') continue;
        ++s;
        if (*s == '?') ++level;
        else if (*s == ';' && level-- == 0) return s;
        else if (*s == 'e' && else_too && level == 0) return s;
        else if (*s == '\0') return s;
    }
    return s;
}

// The two-operand operators: x is pushed first, y last.
// (Sums wrap around; a division by 0 gives 0.)
int binary(char op, int x, int y)
{
    const unsigned ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
    switch (op) {
    case '+': return static_cast<int>(ux + uy);
    case '-': return static_cast<int>(ux - uy);
    case '*': return static_cast<int>(ux * uy);
    case '/': return y == 0 ? 0 : y == -1 ? static_cast<int>(0u - ux) : x / y;
    case 'm': return y == 0 || y == -1 ? 0 : x % y;
    case '&': return x & y;
    case '|': return x | y;
    case '^': return x ^ y;
    case '=': return x == y;
    case '>': return x > y;
    case '<': return x < y;
    case 'A': return x && y;
    default: return x || y;   // 'O'
    }
}

// One % item at s (its letter, after any flags); s is left on its last
// character.
const char* run_item(Run& r, const char* s, const std::string& format, int width, std::string& out)
{
    const char c = *s;
    int value = 0;
    if (c != '\0' && std::strchr("+-*/m&|^=><AO", c)) {
        const int y = pop(r), x = pop(r);
        push(r, binary(c, x, y));
        return s;
    }
    switch (c) {
    case '%': out += '%'; break;
    case 'd': case 'o': case 'x': case 'X': append_printed(out, format, pop(r), width); break;
    case 'c':
        // A zero would end the string: the library sends 0200 instead.
        value = pop(r);
        out += static_cast<char>(value == 0 ? 0200 : value);
        break;
    case 's': pop(r); append_printed(out, format, "", width); break;
    case 'l': pop(r); push(r, 0); break;
    case 'p':
        if (s[1] >= '1' && s[1] <= '9') push(r, r.params[s[1] - '1']);
        if (s[1] != '\0') ++s;
        break;
    case 'P': case 'g': {
        const char name = s[1];
        int* variable = name >= 'A' && name <= 'Z' ? &kept[name - 'A']
                        : name >= 'a' && name <= 'z' ? &r.dynamic[name - 'a'] : nullptr;
        if (variable && c == 'P') *variable = pop(r);
        if (variable && c == 'g') push(r, *variable);
        if (name != '\0') ++s;
        break;
    }
    case '\'':
        // A character and its closing quote.
        push(r, static_cast<unsigned char>(s[1]));
        if (s[1] != '\0') ++s;
        if (s[1] != '\0') ++s;
        break;
    case '{':
        // Digits and the closing brace (whatever stands there).
        for (; std::isdigit(static_cast<unsigned char>(s[1])); ++s)
            value = static_cast<int>(static_cast<unsigned>(value) * 10 + static_cast<unsigned>(s[1] - '0'));
        push(r, value);
        if (s[1] != '\0') ++s;
        break;
    case '!': push(r, !pop(r)); break;
    case '~': push(r, ~pop(r)); break;
    case 'i':
        if (!r.incremented) {
            ++r.params[0];
            ++r.params[1];
        }
        r.incremented = true;
        break;
    case 't':
        if (!pop(r)) s = skip_branch(s, true);
        break;
    case 'e': s = skip_branch(s, false); break;
    default: break;   // %? and %; mark places only
    }
    return s;
}

} // namespace

std::string with_parameters(const char* cap, int p1, int p2)
{
    Run r{};
    r.params[0] = p1;
    r.params[1] = p2;
    std::string out, format;
    for (const char* s = cap; *s != '\0'; ++s) {
        if (*s != '%') {
            out += *s;
            continue;
        }
        int width = 0;
        s = read_conversion(s + 1, format, width);
        s = run_item(r, s, format, width, out);
        if (*s == '\0') break;
    }
    return out;
}

} // namespace platform::terminal
