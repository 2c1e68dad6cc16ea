/*
 * Created during static initialisation, so other files' initialisers cannot rely on it.
 */
#include "platform/despertador.h"

int despertadorCiclo = CrearDespertador();
