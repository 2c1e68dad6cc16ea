// Joystick type, calibration and live state.
#pragma once

#include <allegro.h>

// The joystick dialog: OK, Cancel, the list of joystick types; ends with
// the help line and yield objects.
extern DIALOG joystick_dialog[];

// Main-menu "Joystick"; returns an action code.
int joystick_action();

// Layer handler of the joystick dialog.
int joystick_dialog_handler(int object);

// List-box getter: the joystick drivers' names (count for a negative index).
const char *joystick_list_getter(int index, int *list_size);

// The calibration into the current configuration (Save and Exit), only
// when a joystick is installed.
void write_joystick_settings();
