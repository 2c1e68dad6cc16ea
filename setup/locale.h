// Keyboard layout and language of the library's messages.
#pragma once

#include <allegro.h>

extern char current_keyboard[256];
extern char current_language[256];

// The lists of the locale dialog: ids (the codes kept in the configuration)
// and the names shown, built from keyboard.dat and language.dat.
extern char *keyboard_ids[256];
extern char *keyboard_names[256];
extern int keyboard_count;
extern char *language_ids[256];
extern char *language_names[256];
extern int language_count;

// The locale dialog: OK, Cancel, the keyboard and language lists and their
// headings; ends with the help line and yield objects.
extern DIALOG locale_dialog[];

// Fills current_keyboard and current_language from section "system" of the
// current configuration ("us" and "en" for empty or blank values).
void read_locale_settings();

// Main-menu "Locale"; returns an action code.
int locale_action();

// Layer handler of the locale dialog.
int locale_dialog_handler(int object);

// List-box getters: the names (the count for a negative index).
const char *keyboard_list_getter(int index, int *list_size);
const char *language_list_getter(int index, int *list_size);

// "keyboard" and "language" into section "system" of the current
// configuration (Save and Exit).
void write_locale_settings();

// Releases the keyboard and language lists (utility exit).
void release_locale_lists();
