// allegro.cfg on disk: the one the program reads, read without waiting,
// and written whole or not at all.
#pragma once

#include <string>

// The allegro.cfg the library reads at every start: the first of
// allegro.cfg beside the executable, in the directory $ALLEGRO names,
// ~/allegro.cfg, ~/.allegrorc, /etc/allegro.cfg and /etc/allegrorc that
// exists (the library's own search); when there is none, allegro.cfg
// beside the executable. A path in the current encoding, at most `size`
// bytes.
void find_config_file(char *path, int size);

// The whole text of the file into *text (base/fichero_entero.h): 0, also
// for a file that does not exist (an empty text); otherwise the system's
// errno (EISDIR for a directory), or NO_ES_NORMAL (base/fichero_normal.h)
// for a FIFO, a device or a socket, which is never waited on.
int read_config_file(const char *path, std::string *text);

// Replaces the file by this text, whole or not at all
// (base/fichero_entero.h): through a symbolic link, which stays a link,
// with the old file's permissions, 0644 for a new one. 0, or what went
// wrong as read_config_file says it; the old file is then as it was.
int write_config_file(const char *path, const std::string &text);
