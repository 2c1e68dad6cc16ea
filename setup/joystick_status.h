// The live state of one joystick, drawn for the operator.
#pragma once

#include <allegro.h>

// Draws the state of joystick n onto bmp (the screen's size): the driver's
// name, a row or a cross-hair per stick, the buttons in two columns and the
// accept line. Nothing of a joystick that does not exist.
void draw_joystick_status(BITMAP *bmp, int n);
