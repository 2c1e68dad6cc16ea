// Loading voz.dat, the beacon's voices.
#pragma once

struct DATAFILE;

// Loads `nombre` (the working directory's, else the installed one:
// RutaDatafile) when it is whole and a voice datafile: its first 40
// objects (the number words and the two prompts) are samples. NULL
// otherwise: missing, cut short, or another datafile (datos.dat) in its
// place.
DATAFILE *CargarDatosVoz(const char *nombre);
