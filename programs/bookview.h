// The viewer program as every target runs it, once the target's main has
// attached the book and set up its front end.
#pragma once

// The program's state as at its start, its one reset: the console kit's
// start, the viewer's records, the swap executor's start. The tests call it
// before every run of the viewer.
void bookview_start();

// The program's start, the viewer, exit code 0.
[[noreturn]] void bookview_main();
