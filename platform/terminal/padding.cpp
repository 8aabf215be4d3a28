// A delay of n milliseconds (to a tenth; '*' for each line affected, always
// one here; '/' for one the terminal needs even with flow control) becomes
// n * speed / 9000 pad characters, 9 bits a character; none on a terminal
// without a pad character or at speed 0 (not a terminal). Every delay is
// sent, as the terminal library does for a program that draws itself. A
// '$' that does not start a delay stays as it is.
#include "platform/terminal/padding.h"
#include <algorithm>
#include <termios.h>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace platform::terminal {

namespace {

struct Padding {
    char pad = '\0';
    bool none = false;
    long speed = 0;
};

Padding padding;

long speed_of(int fd)
{
    struct Speed {
        speed_t code;
        uint32_t bits;
    };
    static const Speed speeds[] = {
        {B50, 50}, {B75, 75}, {B110, 110}, {B134, 134}, {B150, 150}, {B200, 200}, {B300, 300},
        {B600, 600}, {B1200, 1200}, {B1800, 1800}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600},
        {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
        {B460800, 460800}, {B500000, 500000}, {B576000, 576000}, {B921600, 921600},
        {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000}, {B2000000, 2000000},
        {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000}, {B4000000, 4000000},
    };
    termios t;
    if (tcgetattr(fd, &t) != 0) return 0;
    const speed_t code = cfgetospeed(&t);
    for (const Speed& s : speeds)
        if (s.code == code) return s.bits;
    return 0;
}

// The longest delay taken, and the most padding a string gets: a damaged
// description asking for hours of it must not take the memory.
constexpr long most_ms = 10000;
constexpr size_t most_padding = 65536;

// The delay at s (just past "$<"), in tenths of a millisecond; s is left
// past its '>'. False, s as it was, when no delay starts there.
bool read_delay(const char*& s, long& tenths)
{
    if ((!std::isdigit(static_cast<unsigned char>(*s)) && *s != '.') || !std::strchr(s, '>')) return false;
    tenths = 0;
    for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) tenths = std::min(tenths * 10 + (*s - '0'), most_ms);
    tenths *= 10;
    if (*s == '.') {
        ++s;
        if (std::isdigit(static_cast<unsigned char>(*s))) tenths += *s++ - '0';
        while (std::isdigit(static_cast<unsigned char>(*s))) ++s;
    }
    while (*s == '*' || *s == '/') ++s;
    if (*s != '\0') ++s;   // the '>', or whatever stands there
    return true;
}

} // namespace

void use_padding(const char* pad_char, bool no_pad_char, int fd)
{
    padding.pad = pad_char ? pad_char[0] : '\0';
    padding.none = no_pad_char;
    padding.speed = speed_of(fd);
}

std::string padded(const char* s)
{
    std::string out;
    if (s == nullptr) return out;
    while (*s != '\0') {
        if (s[0] != '$') {
            out += *s++;
            continue;
        }
        if (s[1] != '<') {
            // The '$' and the character after it, as they are.
            out += *s++;
            if (*s != '\0') out += *s++;
            continue;
        }
        const char* at = s + 2;
        long tenths = 0;
        if (!read_delay(at, tenths)) {
            out += "$<";
            s += 2;
            continue;
        }
        s = at;
        const size_t count = static_cast<size_t>(tenths / 10 * padding.speed / 9000);
        if (!padding.none) out.append(std::min(count, most_padding - std::min(out.size(), most_padding)), padding.pad);
    }
    return out;
}

} // namespace platform::terminal
