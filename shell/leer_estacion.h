// Reading a station file (brisalto --estacion FICHERO) with the library's
// configuration routines.
#pragma once

#include <cstddef>
#include <string>

#include "shell/claves_estacion.h"

// Room enough for any message of LeerEstacion.
constexpr size_t LARGO_ERROR_ESTACION = 2048;

// Reads the file at `ruta` into `estacion`, which holds beforehand what a key
// left out takes (EstacionInicial). A UTF-8 byte-order mark at its start is
// passed over. FALSE on the first fault found: a file that cannot be read or
// is not a regular file (a directory, a FIFO), a control character other
// than the tab and the line ends (a NUL...), a line that begins with [ but
// is no section line, a key outside [estacion] or in another section, an
// unknown key, a key given more than once, a value the key does not allow;
// `error` then gets one line (no newline) naming the file, the line or the
// key, the value and what is allowed, its control characters escaped
// (TextoVisible), and `estacion` is left as it was. The library's
// configuration is as before the call; nothing else is touched.
int LeerEstacion(const char *ruta, Estacion *estacion, char *error, size_t largo);

// Takes away the UTF-8 byte-order mark that begins `texto`, if any.
void QuitarMarcaUtf8(std::string *texto);
