// The viewer program as every target runs it, once the target's main has
// attached the book and set up its front end.
#pragma once

// Console kit start, swap executor start, the viewer, exit code 0.
[[noreturn]] void bookview_main();
