// A book named on the viewer's command line: "bookview FILE [ARGUMENTS...]"
// hands the file, a book source or a packed book, to "bookpack --run",
// which shows it in this terminal (and names a file that is neither). The
// first word names the file unless it is a colour scheme (digits) or an
// option; "--" makes the word after it a file's name whatever it is. The
// words after the file go to the book as they are.
#pragma once

// Returns when the command line names no file; else runs bookpack in this
// process's place, or ends the program with a message and exit code 1.
// Called before the terminal is touched.
void open_named_book(int argc, char** argv);
