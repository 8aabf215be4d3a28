// The viewer's POSIX main program: --version and --help first; then the
// book attached to this program's own file, checked before the terminal is
// touched; then the terminal, and the engine's main program.
#include <cstdio>
#include "platform/book.h"
#include "platform/terminal/terminal.h"
#include "programs/bookview.h"
#include "programs/terminal/command_line.h"
#include "book/book_image.h"

namespace {

void print_usage(const char* name)
{
    std::printf("Usage: %s [SCHEME]\n"
                "Shows the book packed into this program.\n\n"
                "  SCHEME     a colour scheme from 0 to 18 instead of the book's own\n"
                "  --mouse    the mouse's wheel and clicks to the viewer, not the terminal\n"
                "  --help     this text\n"
                "  --version  the viewer's version\n\n"
                "Keys: arrows, PgUp, PgDn, Home and End page and scroll; + and - go to the\n"
                "next and previous section; M, F10 or Esc show the section menu; F finds\n"
                "a text and R finds it again; T sends text to a file and P prints it (when\n"
                "the book allows); B marks lines; S keeps the place and Ctrl+S goes back\n"
                "to it; I shows the book's information, H or F1 the help file HELP.DOC;\n"
                "X runs a program the page names; Alt+C changes the colours; Q quits.\n\n",
                name);
    const std::string page = installed_man_page("man1/bookview.1");
    if (page.empty()) std::printf("Every key and setting: man bookview\n");
    else std::printf("Every key and setting: man bookview (%s)\n", page.c_str());
    const std::string format = installed_document("book-format.md");
    if (!format.empty()) std::printf("Writing books: man bookpack, and %s\n", format.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    answer_information_options(argc, argv, "bookview", print_usage);
    const platform::BookParts book = platform::attached_book();
    take_mouse_option(argc, argv);
    platform::terminal_start(argc, argv);
    attach_book(book);
    bookview_main();
}
