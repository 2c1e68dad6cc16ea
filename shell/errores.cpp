/*
 * Puts errors before the operator, ends the program on fatal ones, and waits on the seconds
 * counter.
 */
#include "shell/errores.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/ciclo.h"
#include "shell/senales.h"

void AvisarOperador(const char *mensaje)
{
   fputs(mensaje, stderr);
   size_t largo = strlen(mensaje);
   // Adds the line end only when the message lacks one; the length test keeps an empty message
   // from indexing before its start.
   if (largo == 0 || mensaje[largo - 1] != '\n')
      fputc('\n', stderr);
   fflush(stderr);
   if (system_driver != NULL && system_driver->message != NULL)
      allegro_message("%s", mensaje);
}

void RutinaError(const char *mensaje)
{
   set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
   AvisarOperador(mensaje);
   allegro_exit();
   exit(-1);
}

void EsperaActivaTeclado(int seg)
{
   if (seg <= 0)
      return;
   int inicio = segundos;
   while (segundos - inicio < seg) {
      if (TeclaPulsada())
         return;
   }
}
