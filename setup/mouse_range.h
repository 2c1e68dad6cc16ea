// Where the pointer may go while the utility runs.
#pragma once

// Keeps the pointer off the title at the top of the screen and the help
// line at its bottom: x from 0 to SCREEN_W - 1, y from 20 to SCREEN_H - 32.
void keep_mouse_off_title_and_help_line();
