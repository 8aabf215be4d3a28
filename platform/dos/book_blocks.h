// The book's text blocks as the DOS platform keeps them: after a swapped-out
// child their memory holds the child's leavings, and each is read from the
// book's file again when it is next read.
#pragma once

namespace platform {

void forget_book_blocks();

} // namespace platform
