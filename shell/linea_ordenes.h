// The command line: which start the program makes.
#pragma once

enum {
   ARRANQUE_INTERACTIVO,         // no argument: the two dialogs
   ARRANQUE_ARGUMENTOS,          // other arguments, none beginning with --: no screen, the built-in defaults
   ARRANQUE_ESTACION,            // --estacion FICHERO: the station file, no dialogs
   ARRANQUE_GUARDAR_ESTACION,    // --guardar-estacion FICHERO: the dialogs, their choices saved
   ARRANQUE_COMPROBAR_ESTACION,  // --comprobar-estacion FICHERO: the file and its devices checked, nothing keyed
   ARRANQUE_AYUDA,               // --help: the usage, on stdout; nothing started
   ARRANQUE_ERRONEO              // an option without exactly one FICHERO, out of place or unknown
};

// The exit status of a start refused for its station file or its command
// line: nothing was opened.
constexpr int ESTADO_ESTACION_ERRONEA = 2;

// The start `argv` asks for; `*fichero` gets the station file's name.
// ARRANQUE_AYUDA has already printed the usage on stdout; ARRANQUE_ERRONEO
// has already said why on stderr. --help may stand anywhere (but as
// FICHERO); any other argument beginning with -- that is not the program's
// option in its place is refused, so that a mistyped option never starts
// the built-in defaults.
int ModoArranque(int argc, char **argv, const char **fichero);
