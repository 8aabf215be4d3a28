// Running the chosen program and coming back to the menu.
#pragma once

void run_entry();
