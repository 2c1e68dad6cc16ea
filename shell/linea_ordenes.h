// The command line: which start the program makes.
#pragma once

enum {
   ARRANQUE_INTERACTIVO,       // no argument: the two dialogs
   ARRANQUE_ARGUMENTOS,        // any other arguments: no screen, the built-in defaults
   ARRANQUE_ESTACION,          // --estacion FICHERO: the station file, no dialogs
   ARRANQUE_GUARDAR_ESTACION,  // --guardar-estacion FICHERO: the dialogs, their choices saved
   ARRANQUE_ERRONEO            // --estacion or --guardar-estacion without exactly one FICHERO
};

// The exit status of a start refused for its station file or its command
// line: nothing was opened.
constexpr int ESTADO_ESTACION_ERRONEA = 2;

// The start `argv` asks for; `*fichero` gets the station file's name.
// ARRANQUE_ERRONEO has already said why on stderr.
int ModoArranque(int argc, char **argv, const char **fichero);
