// The viewer's POSIX main program: --version and --help first; then a book
// file named on the command line; then the book attached to this program's
// own file, checked before the terminal is touched; then the terminal, and
// the engine's main program.
#include <cstdio>
#include <cstdlib>
#include "platform/book.h"
#include "platform/posix/reading_state.h"
#include "platform/terminal/terminal.h"
#include "programs/bookview.h"
#include "programs/terminal/book_file.h"
#include "programs/terminal/command_line.h"
#include "book/book_image.h"

namespace {

void print_usage(const char* name)
{
    std::printf("Usage: %s [SCHEME]\n"
                "       %s [--] FILE [SCHEME]\n"
                "Shows the book packed into this program, or the book in FILE.\n\n"
                "  SCHEME     a colour scheme from 0 to 18 instead of the book's own\n"
                "  FILE       a book source or a book program, shown by bookpack --run\n"
                "             (beside this program, else on PATH); the file comes first,\n"
                "             and after -- even a name of digits is one\n"
                "  --no-state neither read nor keep the place and the searches\n"
                "  --mouse    the mouse's wheel and clicks to the viewer, not the terminal\n"
                "  --help     this text\n"
                "  --version  the viewer's version\n\n"
                "Keys: arrows, PgUp, PgDn, Home and End page and scroll; + and - go to the\n"
                "next and previous section; M, F10 or Esc show the section menu; F finds\n"
                "a text and R finds it again; T sends text to a file and P prints it (when\n"
                "the book allows); B marks lines; S keeps the place and Ctrl+S goes back\n"
                "to it; I shows the book's information, H or F1 the help file HELP.DOC;\n"
                "X runs a program the page names; Alt+C changes the colours; Q quits.\n\n",
                name, name);
    const std::string page = installed_man_page("man1/bookview.1");
    if (page.empty()) std::printf("Every key and setting: man bookview\n");
    else std::printf("Every key and setting: man bookview (%s)\n", page.c_str());
    const std::string format = installed_document("book-format.md");
    if (!format.empty()) std::printf("Writing books: man bookpack, and %s\n", format.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // As the setting, so that a book named on the command line, which runs
    // as a program of its own, keeps it off too.
    if (take_option(argc, argv, "--no-state")) setenv("BOOKVIEW_STATE", "off", 1);
    answer_information_options(argc, argv, "bookview", print_usage);
    open_named_book(argc, argv);
    const platform::BookParts book = platform::attached_book();
    take_mouse_option(argc, argv);
    platform::terminal_start(argc, argv);
    attach_book(book);
    platform::use_reading_state(platform::attached_image_crc());
    bookview_main();
}
