// Full-screen status box of the joystick calibration and the mouse
// detection.
#pragma once

#include <allegro.h>

extern BITMAP *status_box_saved;
extern BITMAP *status_box_work;

// Shows up to two centred lines over the saved background (wiping the
// screen first when no box exists yet); with no lines it only prepares
// the background.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void status_box_show(const char *line1, const char *line2);

// Puts the saved screen back and destroys the box's bitmaps.
void status_box_close();
