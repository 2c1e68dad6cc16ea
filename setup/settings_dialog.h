// The settings dialog of the chosen driver, built at run time: one input
// field per setting of the driver's list, edited in the working
// configuration.
#pragma once

#include <allegro.h>

constexpr int SETTINGS_DIALOG_ROOM = 32;
extern DIALOG settings_dialog[SETTINGS_DIALOG_ROOM];
extern int settings_ok_index;

// List getter of the four sample rates ("%d hz"); index -1 without a
// count releases their texts.
char *rate_list_getter(int index, int *count);

// The rate list offered for a value: 44100 Hz below 1, otherwise the first
// rate not below it, the last above all.
int rate_index_for(const char *value);

// The rate list box, its setting hidden from the library's list procedure.
int rate_list_proc(int msg, DIALOG *d, int c);

// The check box of a file setting: clearing it remembers the file, ticking
// it offers the file selector at the remembered file.
int file_toggle_proc(int msg, DIALOG *d, int c);

// Builds the dialog for chosen_driver's settings and opens it in place of
// the driver choice.
void build_settings_dialog();

int settings_dialog_handler(int object);
