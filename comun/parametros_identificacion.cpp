/*
 * Storage for the identification settings, which start zeroed, a mode of 0 being neither Morse nor
 * voice, until the reset fills them.
 */
#include "comun/parametros_identificacion.h"

#include <allegro.h>

char indicativo[INDICATIVO_MAX + 1];
int modoIdentificacion;
int minutosIdentificacion;
int silencioIdentificacion;
int cwPpm;
int cwTonoHz;
int tonoCortesia;

void RestablecerParametrosIdentificacion()
{
   indicativo[0] = '\0';
   modoIdentificacion = IDENTIFICACION_CW;
   minutosIdentificacion = 10;
   silencioIdentificacion = 30;
   cwPpm = 20;
   cwTonoHz = 800;
   tonoCortesia = FALSE;
}
