// The viewer program: the program's start, the viewer itself, and exit
// code 0.
#include "programs/bookview.h"
#include "console/start.h"
#include "platform/exit.h"
#include "viewer/engine/viewer.h"
#include "viewer/launch/swap.h"

void bookview_start()
{
    console_start();
    swap_start();
}

void bookview_main()
{
    bookview_start();
    run_viewer();
    platform::exit_program(0);
}
