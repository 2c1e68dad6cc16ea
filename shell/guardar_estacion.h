// Writing the dialogs' choices into a station file (brisalto
// --guardar-estacion FICHERO).
#pragma once

#include <cstddef>

#include "shell/claves_estacion.h"

// Before the dialogs: a file already at `ruta` must read as a station file
// (its other keys are kept when the choices are written), so what is there
// is never lost. Its station goes into `*estacion` (EstacionInicial when
// there is no file) and its choices into the dialogs, which open showing
// them. A value no dialog's list holds (puerto_tx = CM108) is told on
// stderr: the dialog shows its initial entry instead, and the file keeps
// the value unless the operator changes that entry. FALSE with
// LeerEstacion's message in `error`.
int PrepararGuardarEstacion(const char *ruta, Estacion *estacion, char *error, size_t largo);

// Once both dialogs have closed: writes their choices, one key per option
// (claves_estacion), into the station file at `ruta`, whole or not at all
// (base/claves_config.h, base/fichero_entero.h); `previa` is the station
// PrepararGuardarEstacion read. An option whose value no list holds keeps
// it while its entry is the one the dialog showed. Everything else the file
// holds (comments, the station's own keys) stays, each key line in its own
// form; a byte-order mark at its start goes; a new file gets a heading and
// is readable by all. A symbolic link is followed: the file it ends at is
// written, with its permissions and, where the system allows, its owner.
// FALSE with the reason in `error` (one line, no newline), a file-size
// limit (ulimit -f) included; the file at `ruta` is then as it was and no
// temporary file is left.
int GuardarEstacion(const char *ruta, const Estacion *previa, char *error, size_t largo);
