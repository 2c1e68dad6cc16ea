// Files opened without ever blocking on them, and only when they are
// regular files: a FIFO (with or without the other end), a device or a
// socket in their place is refused at once instead of waited on. Reasons
// are given as numbers (the system's errno values and NO_ES_NORMAL); each
// program words them in its own language.
#pragma once

#include <stddef.h>

#include <string>

// The reason given when the name is something other than a regular file or
// a directory: a FIFO, a device, a socket.
constexpr int NO_ES_NORMAL = -2;

// Opens `ruta` (a name as the system takes it) with `flags` (O_RDONLY,
// O_WRONLY | O_CREAT | O_TRUNC, ...; `modo` for a file it creates) when it
// is a regular file. O_NONBLOCK makes the open itself return at once
// whatever the name is (a FIFO with no reader gives ENXIO, a writer-less one
// opens); a regular file ignores the flag, so it is left on. The
// descriptor, or -1 with the reason in `*error`: the system's errno (ENXIO
// for a FIFO with no reader opened for writing, ELOOP for a symbolic link
// with O_NOFOLLOW, EISDIR for a directory opened for writing), EISDIR for a
// directory opened for reading, NO_ES_NORMAL for anything else that is not
// a regular file.
int AbrirFicheroNormal(const char *ruta, int flags, int modo, int *error);

// Writes all of `datos` to `fd`, going on after short writes and interrupted
// calls: 0, or the system's reason (ENOSPC for a write that takes nothing).
int EscribirEntero(int fd, const void *datos, size_t cuantos);

// Appends what `fd` holds from where it is to its end to `*texto`, going on
// after interrupted calls, and stops once `*texto` is longer than `tope`: 0,
// or the system's reason when a read fails.
int LeerResto(int fd, std::string *texto, size_t tope);
