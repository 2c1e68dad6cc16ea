// Keyboard layout and language of the library's messages.
#pragma once

extern char current_keyboard[256];
extern char current_language[256];

// Fills current_keyboard and current_language from section "system" of the
// current configuration ("us" and "en" for empty or blank values).
void read_locale_settings();

// Main-menu "Locale"; returns an action code.
int locale_action();

// "keyboard" and "language" into section "system" of the current
// configuration (Save and Exit).
void write_locale_settings();

// Releases the keyboard and language lists (utility exit).
void release_locale_lists();
