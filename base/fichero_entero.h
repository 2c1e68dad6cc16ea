// Files read whole and replaced whole: a configuration file the operator
// keeps (allegro.cfg, a station file) is never left half written, and its
// link, permissions and owner stay as they were.
#pragma once

#include <stddef.h>
#include <sys/types.h>

#include <string>

// The text of the regular file `ruta` into `*texto`, read without waiting
// (AbrirFicheroNormal), stopping once it is longer than `tope`: 0, or the
// reason as base/fichero_normal.h gives it (ENOENT for a file not there,
// EISDIR for a directory, NO_ES_NORMAL for a FIFO, a device, a socket).
int LeerFicheroEntero(const char *ruta, std::string *texto, size_t tope);

// Replaces the file at `ruta` by `texto`, whole or not at all. A symbolic
// link (a chain of them) is followed: the file it ends at is replaced, there
// or not yet, and the link stays a link. The text goes into a new file
// beside that one, every step checked, flushed to the disk, then renamed
// over it. The new file takes the old one's permissions and, where the
// system allows it, its owner; a file made anew gets `modoNuevo`. A write
// past the file-size limit (ulimit -f) fails with EFBIG instead of raising
// SIGXFSZ, which would end the process and leave its temporary file. 0, or
// the reason: the system's errno (EACCES for a file or a directory that is
// not writable, ENOSPC, EFBIG), EISDIR for a directory, NO_ES_NORMAL for a
// FIFO, a device or a socket; the file is then as it was and no temporary
// file is left.
int EscribirFicheroEntero(const char *ruta, const std::string &texto, mode_t modoNuevo);
