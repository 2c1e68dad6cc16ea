// The program's opens of the files it reads or writes at start, never
// blocking on them (base/fichero_normal.h), and writing to them whole and
// reading them whole, with the reasons in the program's words.
#pragma once

#include <stddef.h>

#include <string>

// The text given as the reason when the name is not a regular file.
extern const char *const NO_ES_FICHERO_NORMAL;

// The text given as the reason when the name is a symbolic link where the
// program writes only a file of its own.
extern const char *const ES_ENLACE_SIMBOLICO;

// The program's words for a reason base/fichero_normal.h gives for an open
// with `flags`: a directory is no file to read, so it is told as not a
// regular file, as a FIFO is; with O_NOFOLLOW a symbolic link gives ELOOP.
const char *CausaFichero(int error, int flags);

// Opens `ruta` for writing, creating it or emptying it, as O_WRONLY |
// O_CREAT | O_TRUNC with `modo` would, but only when it is a regular file.
// The descriptor, or -1 with the reason in `*causa`.
int AbrirEscrituraNormal(const char *ruta, int modo, const char **causa);

// AbrirEscrituraNormal for a file of the program's own (log.txt,
// grabar.raw): a symbolic link in its place is refused (ES_ENLACE_SIMBOLICO)
// instead of followed, so the file it points to is never emptied.
int AbrirEscrituraPropia(const char *ruta, int modo, const char **causa);

// Opens `ruta` for reading and writing, creating it when missing but never
// emptying it, when it is a regular file and not a symbolic link.
int AbrirLecturaEscrituraPropia(const char *ruta, int modo, const char **causa);

// Opens `ruta` for reading when it is a regular file. The descriptor, or -1
// with the reason in `*causa`.
int AbrirLecturaNormal(const char *ruta, const char **causa);

// EscribirEntero (base/fichero_normal.h): 1; 0, with the reason in
// `*causa`, when the file takes no more (a full disk).
int EscribirTodo(int fd, const void *datos, size_t cuantos, const char **causa);

// LeerResto (base/fichero_normal.h): 1; 0, with the reason in `*causa`,
// when a read fails.
int LeerTodo(int fd, std::string *texto, size_t tope, const char **causa);
