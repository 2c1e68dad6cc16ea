// Built-in texts of the setup utility.
#pragma once

// The text converted from ASCII to the library's current encoding: a new
// copy when a conversion is needed, the text itself otherwise.
const char *to_current_encoding(const char *text);

// "Go back to the previous menu", the help text of every Cancel and Exit.
extern char go_back_text[256];
