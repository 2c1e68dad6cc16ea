#include "engine/sonidos_identificacion.h"

#include <allegro.h>
#include <string>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "display/consola.h"
#include "engine/morse.h"
#include "engine/reproduccion.h"
#include "engine/tono.h"

SAMPLE *sonidoMorse = NULL;

int CrearSonidosIdentificacion(int frecuencia)
{
   if (indicativo[0] != '\0' && (modoIdentificacion & IDENTIFICACION_CW)) {
      // Followed by the voice, the Morse ends with a word space.
      std::string texto = indicativo;
      if (modoIdentificacion & IDENTIFICACION_VOZ)
         texto += ' ';
      sonidoMorse = CrearMorse(texto.c_str(), cwPpm, cwTonoHz, frecuencia);
      if (sonidoMorse == NULL)
         return FALSE;
   }
   return TRUE;
}

static void Destruir(SAMPLE **muestra)
{
   if (*muestra != NULL)
      destroy_sample(*muestra);
   *muestra = NULL;
}

void DestruirSonidosIdentificacion()
{
   Destruir(&sonidoMorse);
}

constexpr const char *nombresModo[] = {"", "CW", "VOZ", "CW+VOZ"};

void SonarIdentificacion()
{
   std::string linea = std::string("identificacion ") + indicativo + " " + nombresModo[modoIdentificacion];
   EscribirLineaConsola(linea.c_str());
   if (modoIdentificacion & IDENTIFICACION_CW)
      ReproducirSonidoVoz(sonidoMorse, volumenMaestro);
}
