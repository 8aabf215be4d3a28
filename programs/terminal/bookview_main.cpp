// The viewer's POSIX main program: the book attached to this program's own
// file, checked before the terminal is touched; then the terminal, and the
// engine's main program.
#include "platform/book.h"
#include "platform/terminal/terminal.h"
#include "programs/bookview.h"
#include "viewer/engine/book_image.h"

int main(int argc, char** argv)
{
    const platform::BookParts book = platform::attached_book();
    platform::terminal_start(argc, argv);
    attach_book(book);
    bookview_main();
}
