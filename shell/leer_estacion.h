// Reading a station file (brisalto --estacion FICHERO) with the library's
// configuration routines.
#pragma once

#include <cstddef>

#include "shell/claves_estacion.h"

// Room enough for any message of LeerEstacion.
constexpr size_t LARGO_ERROR_ESTACION = 2048;

// Reads the file at `ruta` into `estacion`, which holds beforehand what a key
// left out takes (EstacionInicial). FALSE on the first fault found: a file
// that cannot be read or is not a regular file (a directory, a FIFO), a key
// outside [estacion] or in another section, an unknown key, a key given more
// than once, a value the key does not allow; `error` then gets one line (no
// newline) naming the file, the key, the value and what is allowed, and
// `estacion` is left as it was. The library's configuration is as before
// the call; nothing else is touched.
int LeerEstacion(const char *ruta, Estacion *estacion, char *error, size_t largo);
