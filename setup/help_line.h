// The help line: scrolls the focused object's help text along the bottom
// of the screen.
#pragma once

#include <allegro.h>

// Timer callback, 160 times a second.
void help_line_tick();

// Dialog object procedure placed before the yield object of every dialog.
int help_line_proc(int msg, DIALOG *d, int c);

// Blanks the line at once; called before alerts, file selectors and
// full-screen interactions.
void help_line_reset();
