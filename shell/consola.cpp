/*
 * Defines the console mode, initially 0, and a status writer that does nothing.
 */
#include "shell/consola.h"
int modoConsola = 0;
void EscribirEstadoConsola(int) {}
