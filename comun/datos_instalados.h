// Where the program's datafiles are read from: the working directory's own
// first, then those installed with the program.
#pragma once

#include <string>

// `nombre` when it exists there or is a path (holds a '/'); otherwise the
// installed datafile of that name (BRISALTO_DIR_DATOS, set by the build
// from its install prefix: /usr/share/brisalto in the Debian package) when
// that exists; otherwise `nombre`, whose absence the loader reports.
std::string RutaDatafile(const char *nombre);
