// The menu launcher: a full-screen menu of the programs in its own directory,
// optionally titled, coloured and restricted to named programs by runpick.cfg.
#pragma once

// The whole program: start-up, then menu and child runs until Esc.
void runpick_main();

// The program's state as at its start, its one reset: the console kit's
// start and the launcher's records.
void runpick_start();
void reset_launcher();
