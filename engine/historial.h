// The station's history: before a station run opens a fresh log.txt and
// grabar.raw in the working directory, the previous run's are kept under
// dated names, and the oldest kept files go once they pass a size limit.
#pragma once

#include <cstddef>

// No limit: the kept files are never removed.
constexpr int HISTORIAL_SIN_LIMITE = -1;

// Keeps log.txt and grabar.raw of the working directory, each when it is a
// regular file and not empty, as log-AAAAMMDD-hhmmss.txt and
// grabar-AAAAMMDD-hhmmss.raw: the local date and time the later of the two
// was last written, so both files of one run share it. When a kept file
// already has that name, "-2", "-3"... follow the time: nothing is ever
// overwritten. Each file kept is told on stderr. FALSE, with the reason in
// `aviso` (one line with its newline), when a file could not be kept: the
// caller must not open a fresh one over it.
int GuardarHistorial(char *aviso, size_t largo);

// With `limiteMb` (megabytes of 1048576 bytes) not HISTORIAL_SIN_LIMITE:
// removes kept files (the names above), oldest first, while their total
// size passes the limit. Each removal, and each that fails, is told on
// stderr; the rest goes on.
void RecortarHistorial(int limiteMb);
