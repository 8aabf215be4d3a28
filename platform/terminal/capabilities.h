// What the terminal can do, from its terminfo description: the control
// strings the screen writer chooses from. Strings without parameters are
// kept ready to send (padding already expanded); the others are templates
// for format(). An empty string: the terminal lacks it.
#pragma once
#include <string>

namespace platform::terminal {

struct Capabilities {
    // Cursor motion; cup, vpa, hpa, cud, cuu, cuf and cub take parameters.
    std::string cup, home, cr, vpa, hpa, cud1, cud, cuu1, cuu, cuf1, cuf, cub1, cub;
    // Erasing and scrolling; csr, indn, rin, il and dl take parameters.
    std::string el, clear, csr, ind, indn, ri, rin, il1, il, dl1, dl;
    // Attributes and colours; setaf and setab take the colour.
    std::string sgr0, bold, blink, rev, smul, setaf, setab, op;
    // Cursor visibility, full-screen mode, bell, automatic margins.
    std::string civis, cnorm, cvvis, smcup, rmcup, bel, smam, rmam;
    // Inserting characters: insert mode on, a count of blanks (ich takes
    // the count), one blank.
    std::string smir, ich, ich1;
    // Modes off that another program may leave on: insert, keypad transmit,
    // the alternate character set.
    std::string rmir, rmkx, rmacs;
    bool am = false;     // writing the last column moves to the next row
    bool xenl = false;   // ... only when the next character comes
    bool msgr = false;   // the cursor may move while attributes are on
    int colours = 0;     // 0: none the front end can use
};

// Loads the description of the terminal type name (TERM) for the terminal
// at output (its line speed counts for padding); false when there is none
// or it is of no type a screen can be drawn on (generic, hard copy).
bool load_terminal_description(const char* name, int output);
// The loaded description's strings. Colours count only with setaf, setab and
// op (back to the terminal's own colours).
Capabilities terminal_capabilities();
// A template with its parameters filled in and padding expanded.
std::string format(const std::string& cap, int p1, int p2 = 0);

} // namespace platform::terminal
