// Datafiles the utility loads (setup.dat, keyboard.dat, language.dat): only
// a regular file, and only when it is whole.
#pragma once

#include <allegro.h>

// The datafile of that name, or the one appended to the executable for
// "#". NULL when it cannot be opened, is not a regular file (a FIFO or a
// device of that name is refused at once, never waited on), or is cut short
// (the library's loader crashes on a datafile cut short, so every object is
// walked through before the file is given to it).
DATAFILE *load_whole_datafile(const char *name);
