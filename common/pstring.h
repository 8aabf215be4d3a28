// Length-prefixed strings of a fixed capacity, laid out as in the book image:
// one length byte, then the characters. A longer value is cut to the capacity.
#pragma once
#include <cstdint>

// The DOS build keeps one copy of the copying operations instead of one in
// every caller: there the code segment is what runs short, not time.
#ifdef BOOKVIEW_DOS
#define PSTRING_OUT_OF_LINE [[gnu::noinline]]
#else
#define PSTRING_OUT_OF_LINE
#endif

template <int N>
struct PString {
    static_assert(N >= 1 && N <= 255, "capacity is 1..255 characters");
    uint8_t len;
    uint8_t chars[N];

    static constexpr int capacity = N;

    int length() const { return len; }
    bool empty() const { return len == 0; }
    uint8_t operator[](int i) const { return chars[i]; }
    uint8_t& operator[](int i) { return chars[i]; }

    void clear() { len = 0; }
    PSTRING_OUT_OF_LINE void assign(const uint8_t* bytes, int count)
    {
        if (count > N) count = N;
        if (count < 0) count = 0;
        for (int i = 0; i < count; ++i) chars[i] = bytes[i];
        len = static_cast<uint8_t>(count);
    }
    PSTRING_OUT_OF_LINE void assign(const char* zero_ended)
    {
        int n = 0;
        while (zero_ended[n] != 0 && n < N) ++n;
        assign(reinterpret_cast<const uint8_t*>(zero_ended), n);
    }
    template <int M>
    void assign(const PString<M>& other) { assign(other.chars, other.len); }

    bool push(uint8_t ch)
    {
        if (len >= N) return false;
        chars[len++] = ch;
        return true;
    }
    PSTRING_OUT_OF_LINE void append(const uint8_t* bytes, int count)
    {
        for (int i = 0; i < count && push(bytes[i]); ++i) {}
    }
    PSTRING_OUT_OF_LINE void append(const char* zero_ended)
    {
        for (int i = 0; zero_ended[i] != 0 && push(static_cast<uint8_t>(zero_ended[i])); ++i) {}
    }
    template <int M>
    void append(const PString<M>& other) { append(other.chars, other.len); }
    void truncate(int count)
    {
        if (count < len) len = static_cast<uint8_t>(count < 0 ? 0 : count);
    }
    // Writes the characters and a zero byte into out (room for N + 1 bytes),
    // as the platform's file names are passed.
    void to_zero_ended(char* out) const
    {
        for (int i = 0; i < len; ++i) out[i] = static_cast<char>(chars[i]);
        out[len] = 0;
    }
};

using String255 = PString<255>;

// Removes trailing blanks.
template <int N>
void trim_right(PString<N>& s)
{
    while (s.len > 0 && s.chars[s.len - 1] == ' ') --s.len;
}

// A read-only view of a text: what every operation that takes "a text" gets.
// Made from any PString or from a string literal.
struct Text {
    const uint8_t* chars;
    uint8_t len;

    constexpr Text() : chars(nullptr), len(0) {}
    constexpr Text(const uint8_t* bytes, uint8_t count) : chars(bytes), len(count) {}
    template <int N>
    Text(const PString<N>& s) : chars(s.chars), len(s.len) {}
    template <int K>
    Text(const char (&literal)[K])
        : chars(reinterpret_cast<const uint8_t*>(literal)),
          len(static_cast<uint8_t>(K - 1 > 255 ? 255 : K - 1)) {}

    int length() const { return len; }
    uint8_t operator[](int i) const { return chars[i]; }
    Text first(int count) const
    {
        return Text(chars, static_cast<uint8_t>(count < len ? count : len));
    }
};

inline bool same_text(Text a, Text b)
{
    if (a.len != b.len) return false;
    for (int i = 0; i < a.len; ++i)
        if (a.chars[i] != b.chars[i]) return false;
    return true;
}

// Turns a number into its decimal digits (no sign), appended to out.
template <int N>
void append_number(PString<N>& out, uint32_t value)
{
    uint8_t digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) out.push(digits[--n]);
}
