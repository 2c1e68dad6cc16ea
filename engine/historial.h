// The station's history: before a station run opens a fresh log.txt and
// grabar.raw in the working directory, the previous run's are kept under
// dated names, and the oldest kept files go once they pass a size limit.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// No limit: the kept files are never removed.
constexpr int HISTORIAL_SIN_LIMITE = -1;

// Keeps log.txt and grabar.raw of the working directory as
// log-AAAAMMDD-hhmmss.txt and grabar-AAAAMMDD-hhmmss.raw: the local date and
// time the later of the two was last written, so both files of one run
// share it. A regular file is kept when its run recorded something in it
// (log.txt more than its header line, grabar.raw a byte); a symbolic link
// always, the link itself, so that a fresh file takes its place and the
// file it points to is never emptied. When a kept file already has that
// name, "-2", "-3"... follow the time: nothing is ever overwritten. Each
// file kept is told on stderr, and its new name added to `*guardados`.
// FALSE, with the reason in `aviso` (one line with its newline), when a file
// could not be kept: the caller must not open a fresh one over it.
int GuardarHistorial(std::vector<std::string> *guardados, char *aviso, size_t largo);

// With `limiteMb` (megabytes of 1048576 bytes) not HISTORIAL_SIN_LIMITE:
// removes kept regular files (the names above), oldest first, while their
// total size passes the limit; those named in `guardadosAhora` (kept at this
// start) are never removed. A name dated after `ahora` (a clock that was
// once ahead) counts as the oldest. Each removal, and each that fails, is
// told on stderr; the rest goes on.
void RecortarHistorial(int limiteMb, const std::vector<std::string> &guardadosAhora, time_t ahora);
