// Any bytes from the terminal decode without fault: the decoder never holds
// more than its buffer, delivers no empty key, gives a printable byte that
// comes alone outside a paste as exactly that character, and holds nothing
// once the timeout has run. The input's byte pair FF FF stands for the timeout (no terminal
// sends it: FF is no UTF-8 byte).
#include <cstdio>
#include <cstdlib>
#include "platform/terminal/key_decoder.h"

namespace {

using platform::terminal::KeyDecoder;

void require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// Takes the keys the decoder delivered; how many there were.
size_t take_keys(KeyDecoder& d)
{
    size_t count = 0;
    for (; platform::terminal::decoder_has_key(d); ++count)
        require(platform::terminal::decoder_take_key(d) != 0, "an empty key delivered");
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KeyDecoder d;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
            ++i;
            platform::terminal::decoder_timeout(d);
            take_keys(d);
            require(!platform::terminal::decoder_holding(d), "bytes held after the timeout");
            continue;
        }
        const bool was_holding = platform::terminal::decoder_holding(d);
        platform::terminal::decoder_feed(d, data[i]);
        require(d.held_count < sizeof d.held, "the held bytes fill the buffer");
        if (!was_holding && !d.pasting && data[i] >= 0x20 && data[i] < 0x7F) {
            const bool one = platform::terminal::decoder_has_key(d);
            const uint16_t first = one ? platform::terminal::decoder_take_key(d) : 0;
            require(one && take_keys(d) == 0 && (first & 0xFF) == data[i], "a printable byte is not its key");
        }
        take_keys(d);
    }
    platform::terminal::decoder_timeout(d);
    take_keys(d);
    require(!platform::terminal::decoder_holding(d), "bytes held after the timeout");
    return 0;
}
