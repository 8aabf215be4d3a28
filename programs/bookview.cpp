// The viewer program: the program's start, the viewer itself, and exit
// code 0.
#include "programs/bookview.h"
#include "console/start.h"
#include "platform/exit.h"
#include "viewer/engine/viewer.h"
#include "viewer/launch/swap.h"

// Every record of the program at its start values: the console kit's, the
// viewer's and the swap executor's.
void bookview_start()
{
    console_start();
    reset_viewer();
    swap_start();
}

void bookview_main()
{
    bookview_start();
    run_viewer();
    platform::exit_program(0);
}
