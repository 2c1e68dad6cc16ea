// Built-in texts of the setup utility.
#pragma once

#include <allegro.h>

// The text converted from ASCII to the library's current encoding: a copy
// kept for the whole run (the same one for the same text) when a conversion
// is needed, the text itself otherwise.
const char *to_current_encoding(const char *text);

// "Go back to the previous menu", the help text of every Cancel and Exit.
extern char go_back_text[256];

// Converts go_back_text in place (at most its 256 bytes).
void convert_go_back_text();

// Converts the labels of a dialog's buttons and centred texts and the help
// texts of its buttons, centred texts and list boxes (go_back_text is
// converted on its own; help texts filled at run time are not set yet).
void convert_dialog_texts(DIALOG *dialog);
