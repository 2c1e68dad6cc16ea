// The main menu's "Digital Driver" and "Midi Driver": a driver chosen from
// its list, then its settings edited (settings_dialog.h).
#pragma once

#include <allegro.h>

#include "setup/sound_settings.h"

extern DIALOG driver_dialog[];

// The list being chosen from, and the entry chosen from it last.
extern driver_choice *current_driver_list;
extern driver_choice *chosen_driver;

// List getter of the driver list: "- name" for a present driver.
char *driver_list_getter(int index, int *count);

// The list box; its help text is the selected driver's description.
int driver_list_proc(int msg, DIALOG *d, int c);

// Main-menu actions; each returns an action code.
int digital_driver_action();
int midi_driver_action();

int driver_dialog_handler(int object);
