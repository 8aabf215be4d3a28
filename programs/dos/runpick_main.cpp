// runpick as a DOS program: the menu of the programs in its own directory.
#include "launcher/runpick.h"
#include "platform/dos/dos.h"
#include "platform/dos/start.h"
#include "platform/exit.h"

void dos_main()
{
    platform::dos_start();
    runpick_main();
    platform::exit_program(0);
}
