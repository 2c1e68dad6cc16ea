// The main menu's "Autodetect" and "Test": the sound system installed with
// autodetection, its failure reported, and the sound test dialog.
#pragma once

#include <allegro.h>

// Help texts of the test dialog, filled when the test starts.
extern char digital_test_line[256];
extern char midi_test_line[256];

extern DIALOG test_dialog[];

// Splits a library error text into two lines of at most `size` bytes each:
// whole when it has at most 32 characters, otherwise at a space at or
// before 9/16 of its length, but never before character 10.
void split_error_text(const char *text, char *first, char *second, int size);

// The mixing quality autodetection starts from, by processor family; a
// family the library does not know (0) is a modern processor.
int quality_for_family(int family);

// Installs digital and MIDI sound with autodetection from the working
// configuration. 0 on success; -1 after an alert with `title` and the
// library's error text.
int install_sound_with_report(const char *title);

// Main-menu "Autodetect" and "Test"; each returns an action code.
int autodetect_action();
int test_action();

int test_dialog_handler(int object);
