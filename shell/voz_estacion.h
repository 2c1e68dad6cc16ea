// The recorded identification a station file names (voz_identificacion):
// part of the station's settings, read when the file is, before anything is
// opened.
#pragma once

#include <cstddef>

#include "shell/claves_estacion.h"

// With a callsign and an identification that speaks the message, reads its
// WAV (relative to the working directory). FALSE when it cannot be used:
// `error` then gets one line (no newline) naming the station file, the key,
// the WAV and the reason, as a station file's own faults.
int CargarVozEstacion(const char *fichero, const Estacion *estacion, char *error, size_t largo);
