/*
 * Keeps one flag and two instants, which the event calls set and the two Identificar questions
 * read without changing. PrepararIdentificacion starts both counts, so it comes before the
 * questions.
 */
#include "engine/identificacion.h"

#include <allegro.h>

#include "comun/parametros_identificacion.h"

int identificacionDebida = FALSE;
int segIdentificacion = 0;
int segActividad = 0;

int HayIdentificacion()
{
   return (indicativo[0] != '\0') ? TRUE : FALSE;
}

void PrepararIdentificacion(int ahora)
{
   identificacionDebida = FALSE;
   segIdentificacion = ahora;
   segActividad = ahora;
}

void SenalRecibida(int ahora)
{
   segActividad = ahora;
}

void TransmisionSinIdentificacion()
{
   identificacionDebida = TRUE;
}

void IdentificacionEmpezada(int ahora)
{
   identificacionDebida = FALSE;
   segIdentificacion = ahora;
}

void TransmisionTerminada(int ahora)
{
   segActividad = ahora;
}

static int IntervaloCumplido(int ahora)
{
   // With minutosIdentificacion at 10 this holds from 600 seconds on.
   return ahora - segIdentificacion >= 60 * minutosIdentificacion;
}

int IdentificarAlFinal(int ahora)
{
   // identificacionDebida plays no part here: the interval alone decides.
   return (HayIdentificacion() && IntervaloCumplido(ahora)) ? TRUE : FALSE;
}

int IdentificarAhora(int ahora)
{
   if (!HayIdentificacion() || !identificacionDebida)
      return FALSE;
   return (IntervaloCumplido(ahora) || ahora - segActividad >= silencioIdentificacion) ? TRUE : FALSE;
}
