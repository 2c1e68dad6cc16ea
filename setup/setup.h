// Hardware setup utility: the one door the program uses.
#pragma once

// Runs the full-screen setup utility on the current 8-bit graphics mode
// (keyboard, timer and mouse installed). 1 when the setup data cannot be
// loaded, 0 otherwise.
int setup_main();
