// Mouse driver choice and detection.
#pragma once

#include <allegro.h>

// The mouse dialog: OK, Cancel and the list of mouse drivers; the variant
// of the Linux console has the button Detect as well. Both end with the
// help line and yield objects.
extern DIALOG mouse_dialog[];
extern DIALOG mouse_detect_dialog[];

// Main-menu "Mouse"; returns an action code.
int mouse_action();

// Layer handler of either mouse dialog.
int mouse_dialog_handler(int object);

// List-box getter: the mouse drivers' names (count for a negative index).
const char *mouse_list_getter(int index, int *list_size);

// "mouse" in section "mouse" of the current configuration (Save and Exit).
void write_mouse_settings();
