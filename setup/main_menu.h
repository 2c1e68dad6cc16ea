// The main menu of the setup utility and what its choices do.
#pragma once

#include <allegro.h>

extern DIALOG main_menu[];

// Exit status of the utility: 0, or 2 after settings that could not be
// saved.
extern int setup_status;

int main_menu_handler(int object);

// The settings as allegro.cfg holds them, then the working configuration
// in memory, where the sound test and autodetection find them.
void read_settings();

// Save and Exit: writes the settings into allegro.cfg and checks that the
// file was written; tells the operator when it was not.
void save_settings();

// Converts the texts of every built-in dialog of the utility to the current
// encoding; the first call does it, later calls do nothing. setup_main calls
// it before the main menu opens.
void convert_dialogs();
