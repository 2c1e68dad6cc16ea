// The main menu of the setup utility and what its choices do.
#pragma once

#include <allegro.h>

extern DIALOG main_menu[];

// Exit status of the utility: 0, or 2 after settings that could not be
// saved.
extern int setup_status;

int main_menu_handler(int object);

// The settings as this allegro.cfg holds them (none when it cannot be
// read), then the working configuration in memory, where the sound test
// and autodetection find them. Save and Exit writes to the same file.
void read_settings(const char *path);

// Save and Exit: sets the settings' keys in allegro.cfg, each in its own
// section, and replaces the file whole (config_file.h); tells the operator
// when it was not saved, and why, and the utility's status is then 2.
void save_settings();

// Converts the texts of every built-in dialog of the utility to the current
// encoding; the first call does it, later calls do nothing. setup_main calls
// it before the main menu opens.
void convert_dialogs();
