// Terminal bytes to BIOS keys: the escape sequences of the common terminal
// families, Alt and Ctrl, the lone Esc and what is dropped.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/terminal/key_decoder.h"

using namespace platform::terminal;

namespace {

struct Case {
    const char* what;
    std::string bytes;   // fed one by one, as a slow terminal would
    bool timeout;        // then no more bytes came
    std::vector<uint16_t> keys;
};

std::vector<uint16_t> take_all(KeyDecoder& d)
{
    std::vector<uint16_t> keys;
    while (decoder_has_key(d)) keys.push_back(decoder_take_key(d));
    return keys;
}

std::vector<uint16_t> decode(const Case& c)
{
    KeyDecoder d;
    for (unsigned char b : c.bytes) decoder_feed(d, b);
    if (c.timeout) decoder_timeout(d);
    return take_all(d);
}

const std::string esc = "\x1b";

const Case cases[] = {
    {"letter", "a", false, {0x1E61}},
    {"digit", "7", false, {0x0837}},
    {"Enter", "\r", false, {0x1C0D}},
    {"keypad Enter as LF", "\n", false, {0x1C0D}},
    {"Backspace as DEL", "\x7f", false, {0x0E08}},
    {"Backspace as Ctrl+H", "\x08", false, {0x0E08}},
    {"Tab", "\t", false, {0x0F09}},
    {"Ctrl+S", "\x13", false, {0x1F13}},
    {"Ctrl+L", "\x0c", false, {0x260C}},
    {"Ctrl+Space", std::string(1, '\0'), false, {0x0300}},
    {"Esc waits for the timeout", esc, false, {}},
    {"lone Esc", esc, true, {0x011B}},
    {"Esc Esc", esc + esc, true, {0x011B, 0x011B}},
    {"Up", esc + "[A", false, {0x4800}},
    {"Up in application mode", esc + "OA", false, {0x4800}},
    {"Shift+Up is Up", esc + "[1;2A", false, {0x4800}},
    {"rxvt Shift+Up is Up", esc + "[a", false, {0x4800}},
    {"Ctrl+Left", esc + "[1;5D", false, {0x7300}},
    {"Ctrl+Right", esc + "[1;5C", false, {0x7400}},
    {"rxvt Ctrl+Left", esc + "Od", false, {0x7300}},
    {"rxvt Ctrl+Right", esc + "Oc", false, {0x7400}},
    {"Ctrl+PgUp", esc + "[5;5~", false, {0x8400}},
    {"Ctrl+PgDn", esc + "[6;5~", false, {0x7600}},
    {"rxvt Ctrl+PgUp", esc + "[5^", false, {0x8400}},
    {"rxvt Ctrl+PgDn", esc + "[6^", false, {0x7600}},
    {"rxvt Shift+PgUp", esc + "[5$", false, {0x4900}},
    {"Home CSI", esc + "[H", false, {0x4700}},
    {"Home SS3", esc + "OH", false, {0x4700}},
    {"Home VT", esc + "[1~", false, {0x4700}},
    {"Home rxvt", esc + "[7~", false, {0x4700}},
    {"End CSI", esc + "[F", false, {0x4F00}},
    {"End VT", esc + "[4~", false, {0x4F00}},
    {"End rxvt", esc + "[8~", false, {0x4F00}},
    {"Ctrl+Home", esc + "[1;5H", false, {0x7700}},
    {"Ins", esc + "[2~", false, {0x5200}},
    {"Del", esc + "[3~", false, {0x5300}},
    {"PgUp", esc + "[5~", false, {0x4900}},
    {"PgDn", esc + "[6~", false, {0x5100}},
    {"F1 SS3", esc + "OP", false, {0x3B00}},
    {"F1 VT", esc + "[11~", false, {0x3B00}},
    {"F1 Linux console", esc + "[[A", false, {0x3B00}},
    {"F5 Linux console", esc + "[[E", false, {0x3F00}},
    {"F4 CSI", esc + "[S", false, {0x3E00}},
    {"F6", esc + "[17~", false, {0x4000}},
    {"F10", esc + "[21~", false, {0x4400}},
    {"F12", esc + "[24~", false, {0x8600}},
    {"Shift+F1", esc + "[1;2P", false, {0x5400}},
    {"Ctrl+F1 old form", esc + "O5P", false, {0x5E00}},
    {"Alt+F10", esc + "[21;3~", false, {0x7100}},
    {"Shift+Tab", esc + "[Z", false, {0x0F00}},
    {"Alt+C", esc + "c", false, {0x2E00}},
    {"Alt+Shift+C", esc + "C", false, {0x2E00}},
    {"Alt+1", esc + "1", false, {0x7800}},
    {"Alt+Up by prefix", esc + esc + "[A", false, {0x9800}},
    {"Alt+Up by parameter", esc + "[1;3A", false, {0x9800}},
    {"Alt+[ after the timeout", esc + "[", true, {0x1A00}},
    {"Esc then a key Alt cannot take", esc + "!", false, {0x011B, 0x0021}},
    {"two keys in one read", esc + "[Aa", false, {0x4800, 0x1E61}},
    {"unknown sequence dropped", esc + "[99~x", false, {0x2D78}},
    // SGR mouse reports: the wheel's notches and a press of the first button
    // are keys, whatever the modifiers; releases, motion and other buttons
    // are dropped.
    {"wheel up", esc + "[<64;10;5M", false, {0xF100}},
    {"wheel down with Ctrl", esc + "[<81;10;5M", false, {0xF200}},
    {"first button pressed", esc + "[<0;120;40M", false, {0xF300}},
    {"first button released", esc + "[<0;1;1m", false, {}},
    {"second button and motion dropped", esc + "[<2;1;1M" + esc + "[<32;1;1M", false, {}},
    {"middle button dropped, the next key kept", esc + "[<1;1;1M" + "a", false, {0x1E61}},
    {"focus report dropped", esc + "[I", false, {}},
    {"cut-off sequence dropped", esc + "[1;", true, {}},
    // The keypad in application mode: the keys of the PC's keypad.
    {"keypad Enter", esc + "OM", false, {0x1C0D}},
    {"keypad digits", esc + "Op" + esc + "Ou" + esc + "Oy", false, {0x5230, 0x4C35, 0x4939}},
    {"keypad operators", esc + "Oj" + esc + "Ok" + esc + "Om" + esc + "Oo", false, {0x372A, 0x4E2B, 0x4A2D, 0x352F}},
    {"keypad point, comma, equals", esc + "On" + esc + "Ol" + esc + "OX", false, {0x532E, 0x332C, 0x0D3D}},
    {"keypad Tab and space", esc + "OI" + esc + "O ", false, {0x0F09, 0x3920}},
    {"keypad Enter with Shift", esc + "O2M", false, {0x1C0D}},
    {"keypad letters after CSI name nothing", esc + "[j" + esc + "[X", false, {}},
    {"UTF-8 letter", "\xc3\xa9", false, {0x0082}},
    {"UTF-8 shade", "\xe2\x96\x91", false, {0x00B0}},
    {"UTF-8 German letters", "Z\xc3\xbcrich \xc3\x9f", false, {0x2C5A, 0x0081, 0x1372, 0x1769, 0x2E63, 0x2368, 0x3920, 0x00E1}},
    {"UTF-8 box corner and pound", "\xe2\x94\x8c\xc2\xa3", false, {0x00DA, 0x009C}},
    {"UTF-8 outside code page 437", "\xe2\x82\xac", false, {0xF000}},
    {"UTF-8 CJK and four-byte", "\xe4\xb8\xad\xf0\x9f\x98\x80", false, {0xF000, 0xF000}},
    {"UTF-8 glyph of a control byte", "\xe2\x98\xba", false, {0xF000}},
    {"UTF-8 cut off by the timeout", "\xe2\x82", true, {}},
    {"broken UTF-8 then a letter", "\xc3" "a", false, {0x1E61}},
};

TEST(KeyDecoder, SequencesAndBytesBecomeBiosKeys)
{
    for (const Case& c : cases) EXPECT_EQ(decode(c), c.keys) << c.what;
}

// Between the paste's brackets nothing is a key: the text is kept as code
// page 437 without its control characters, and the end of the paste is one
// key. Characters that code page 437 lacks are left out, and said to be.
TEST(KeyDecoder, PastedTextIsKeptNotRunAsKeys)
{
    KeyDecoder d;
    d.pastes_accepted = true;
    const std::string paste = esc + "[200~" + "Z\xc3\xbcrich\r\nq\xe2\x82\xac" + esc + "[A" + esc + "[201~";
    for (unsigned char b : "x" + paste + "y") decoder_feed(d, b);
    EXPECT_EQ(take_all(d), (std::vector<uint16_t>{0x2D78, 0xF400, 0x1579}));
    uint8_t text[255];
    bool untypable = false;
    const uint8_t n = decoder_take_paste(d, text, sizeof text, untypable);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), n), "Z\x81richq[A");
    EXPECT_TRUE(untypable);
    EXPECT_EQ(decoder_take_paste(d, text, sizeof text, untypable), 0);
    EXPECT_FALSE(untypable);
}

// Where no field reads keys a paste is dropped whole: no key, no text.
TEST(KeyDecoder, APasteNoFieldReadsIsDropped)
{
    KeyDecoder d;
    for (unsigned char b : esc + "[200~" + "text" + esc + "[201~" + "q") decoder_feed(d, b);
    EXPECT_EQ(take_all(d), std::vector<uint16_t>{0x1071});
    uint8_t text[255];
    bool untypable = false;
    EXPECT_EQ(decoder_take_paste(d, text, sizeof text, untypable), 0);
}

TEST(KeyDecoder, AClickKeepsItsCell)
{
    KeyDecoder d;
    for (unsigned char b : esc + "[<0;7;3M" + esc + "[<0;7;3m" + esc + "[<0;260;42M") decoder_feed(d, b);
    EXPECT_EQ(take_all(d), (std::vector<uint16_t>{0xF300, 0xF300}));
    EXPECT_EQ(d.click_col, 260);
    EXPECT_EQ(d.click_row, 42);
}

TEST(KeyDecoder, AKeyAfterACutOffSequenceStillArrives)
{
    KeyDecoder d;
    for (unsigned char b : esc + "[1;") decoder_feed(d, b);
    EXPECT_TRUE(decoder_holding(d));
    decoder_timeout(d);
    EXPECT_FALSE(decoder_holding(d));
    decoder_feed(d, 'q');
    EXPECT_EQ(take_all(d), std::vector<uint16_t>{0x1071});
}

TEST(KeyDecoder, EveryByteTheRoomAllowsKeepsItsKeyInOrder)
{
    // Partly emptied first, so the keys run across the end of the ring.
    KeyDecoder d;
    for (int i = 0; i < decoder_key_capacity / 2; ++i) decoder_feed(d, 'x');
    take_all(d);
    std::vector<uint16_t> expected;
    for (int i = 0; decoder_room(d) > 0; ++i) {
        decoder_feed(d, i % 2 ? 'b' : 'a');
        expected.push_back(i % 2 ? 0x3062 : 0x1E61);
    }
    EXPECT_EQ(expected.size(), static_cast<size_t>(decoder_key_capacity));
    EXPECT_EQ(take_all(d), expected);
}

TEST(KeyDecoder, EndlessGarbageAfterEscIsDroppedNotHeldForever)
{
    KeyDecoder d;
    decoder_feed(d, 0x1b);
    decoder_feed(d, '[');
    for (int i = 0; i < 100; ++i) decoder_feed(d, '1');
    EXPECT_LT(d.held_count, sizeof d.held);
    decoder_feed(d, 'A');
    decoder_timeout(d);
    EXPECT_FALSE(decoder_holding(d));
}

} // namespace
