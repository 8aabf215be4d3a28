// The viewer's main program, for now: loads the attached book and prints it
// as the packer's dump does, until the page display takes over.
#include <cstdio>
#include "packer/book_dump.h"
#include "platform/book.h"
#include "platform/host.h"

int main(int argc, char** argv)
{
    platform::set_arguments(argc, argv);
    const std::string text = dump_book(platform::attached_book());
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
