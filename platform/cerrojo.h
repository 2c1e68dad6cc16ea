// The lock of a file that one process at a time may hold for the rest of
// its life: a second program started on the same working directory finds
// it taken and learns who holds it.
#pragma once

#include <sys/types.h>

enum {
   CERROJO_TOMADO,   // this process holds it now
   CERROJO_OCUPADO,  // another process holds it
   CERROJO_FALLIDO   // the file cannot be opened or locked
};

// Takes, without ever waiting, a write lock on the whole of `ruta` (created
// with `modo` less the umask when missing; a regular file, never through a
// symbolic link; opened close-on-exec) and writes this process's id in it,
// one line. The lock lasts until the process ends. CERROJO_OCUPADO: `*dueno`
// gets the holder's process id (0 when the system cannot tell it, as for a
// process of another pid namespace). CERROJO_FALLIDO: `*causa` says why.
int TomarCerrojo(const char *ruta, int modo, pid_t *dueno, const char **causa);
