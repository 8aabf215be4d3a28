// The viewer as a DOS program: the book attached to its own file, checked
// before the screen is touched; then the engine's main program.
#include "platform/book.h"
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "programs/bookview.h"
#include "book/book_image.h"

void dos_main()
{
    platform::dos_start();
    attach_book(platform::attached_book());
    bookview_main();
}
