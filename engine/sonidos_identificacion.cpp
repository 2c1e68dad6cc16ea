/*
 * Prepares the two sounds of an identification and plays them in a fixed order, Morse before
 * voice. Loading and creation leave their results in two global pointers, and playback uses
 * whatever these hold: ReproducirSonidoVoz returns at once on NULL, so a part that was not
 * prepared is simply skipped. Playback blocks the caller, who also keys and releases the
 * transmitter.
 */
#include "engine/sonidos_identificacion.h"

#include <allegro.h>
#include <cstring>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "comun/llave_transmisor.h"
#include "display/consola.h"
#include "engine/morse.h"
#include "engine/reproduccion.h"
#include "engine/tono.h"
#include "platform/wav.h"

SAMPLE *sonidoMorse = NULL;
SAMPLE *sonidoVozIdentificacion = NULL;

// Allegro's samples are unsigned: 16-bit signed values move by half the
// range; 8-bit ones are unsigned already.
static SAMPLE *MuestraDeWav(const AudioWav &wav)
{
   SAMPLE *muestra = create_sample(wav.bits, wav.canales == 2, wav.frecuencia, (int)wav.frames);
   if (muestra == NULL)
      return NULL;
   if (wav.bits == 8) {
      memcpy(muestra->data, wav.datos.data(), wav.datos.size());
      return muestra;
   }
   unsigned short *datos = (unsigned short *)muestra->data;
   // The bytes come low first: 00 80 reads as 0x8000 (-32768) and flipping the top bit gives 0,
   // while silence, 0, becomes 0x8000, the middle of the range. The bound leaves out an odd last
   // byte.
   for (size_t i = 0; 2 * i + 1 < wav.datos.size(); i++)
      datos[i] = (unsigned short)((wav.datos[2 * i] | (wav.datos[2 * i + 1] << 8)) ^ 0x8000);
   return muestra;
}

int CargarVozIdentificacion(const char *ruta, std::string *causa)
{
   AudioWav wav;
   if (LeerWav(ruta, &wav, causa) != 0)
      return FALSE;
   if (wav.frames == 0) {
      *causa = "no contiene audio";
      return FALSE;
   }
   SAMPLE *muestra = MuestraDeWav(wav);
   if (muestra == NULL) {
      *causa = "no hay memoria para el sonido";
      return FALSE;
   }
   // The old message goes only once the new one is complete, so a failed load leaves it in use.
   DestruirMuestra(&sonidoVozIdentificacion);
   sonidoVozIdentificacion = muestra;
   return TRUE;
}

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

void DestruirSonidosIdentificacion()
{
   DestruirMuestra(&sonidoMorse);
   DestruirMuestra(&sonidoVozIdentificacion);
}

constexpr const char *nombresModo[] = {"", "CW", "VOZ", "CW+VOZ"};

void SonarIdentificacion()
{
   // The mode indexes the table directly, so it must stay within 0 to 3.
   std::string linea = std::string("identificacion ") + indicativo + " " + nombresModo[modoIdentificacion];
   if (PttAusente())
      linea += " sin PTT";
   EscribirLineaConsola(linea.c_str());
   if (modoIdentificacion & IDENTIFICACION_CW)
      ReproducirSonidoVoz(sonidoMorse, volumenMaestro);
   if (modoIdentificacion & IDENTIFICACION_VOZ)
      ReproducirSonidoVoz(sonidoVozIdentificacion, volumenMaestro);
}
