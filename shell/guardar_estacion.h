// Writing the dialogs' choices into a station file (brisalto
// --guardar-estacion FICHERO).
#pragma once

#include <cstddef>

// Before the dialogs: a file already at `ruta` must read as a station file
// (its other keys are kept when the choices are written), so what is there is
// never lost. TRUE when there is no file there or it reads; FALSE with
// LeerEstacion's message in `error`.
int DestinoEstacionValido(const char *ruta, char *error, size_t largo);

// Once both dialogs have closed: writes their choices, one key per option
// (claves_estacion), into the station file at `ruta`, whole or not at all.
// Everything else the file holds (comments, the station's own keys) stays; a
// new file gets a heading. The text goes to a temporary file beside it,
// flushed to the disk, then renamed over it. With the library installed.
// FALSE with the reason in `error` (one line, no newline); the file at
// `ruta` is then as it was and no temporary file is left.
int GuardarEstacion(const char *ruta, char *error, size_t largo);
