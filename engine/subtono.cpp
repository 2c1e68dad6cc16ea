#include "engine/subtono.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/consola.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/detector_ctcss.h"
#include "comun/parametros.h"
#include "comun/parametros_ctcss.h"

// Blocks held while the tone is being confirmed: at most this long of them
// (the decoder's window and its two decisions, and some more).
constexpr int MS_PREVIOS_SUBTONO = 600;

static DetectorCtcss detector;
// The latest blocks heard while the squelch was closed, oldest at
// `primeroPrevio`, and whether each was above the threshold.
static std::vector<unsigned char> previos;
static std::vector<int> previoEncima;
static int capacidadPrevios;
static int primeroPrevio;
static int cuentaPrevios;
// The previous block counted as above the threshold.
static int encimaAntes;

static void PrepararSubtono()
{
   cuentaPrevios = primeroPrevio = 0;
   encimaAntes = FALSE;
   if (ctcssDecimas == 0 || tamBuffer <= 0)
      return;
   PrepararDetectorCtcss(&detector, ctcssDecimas, radioSample);
   long bytesPrevios = (long)radioSample * (bitsSample / 8) * MS_PREVIOS_SUBTONO / 1000;
   capacidadPrevios = (int)(bytesPrevios / tamBuffer) + 1;
   previos.assign((size_t)capacidadPrevios * tamBuffer, 0x80);
   previoEncima.assign((size_t)capacidadPrevios, FALSE);
}

static void GuardarPrevio(const Bloque *bloque, int encima)
{
   int k = (primeroPrevio + cuentaPrevios) % capacidadPrevios;
   if (cuentaPrevios == capacidadPrevios) {
      k = primeroPrevio;
      primeroPrevio = (primeroPrevio + 1) % capacidadPrevios;
   } else {
      cuentaPrevios++;
   }
   memcpy(previos.data() + (size_t)k * tamBuffer, bloque->muestras, (size_t)bloque->cuenta * bloque->paso);
   previoEncima[k] = encima;
}

static void LineaSubtono(const char *formato)
{
   char tono[16];
   char linea[64];
   TextoTonoCtcss(ctcssDecimas, tono, sizeof(tono));
   snprintf(linea, sizeof(linea), formato, tono);
   EscribirLineaConsola(linea);
}

// The squelch before the block, for the verdict's status lines.
static int abiertoAntes;

static void AlimentarSubtono(const Bloque *bloque)
{
   if (ctcssDecimas == 0)
      return;
   abiertoAntes = detector.abierto;
   AlimentarDetectorCtcss(&detector, bloque->muestras, bloque->cuenta, bloque->paso);
}

static int SenalConSubtono(const Bloque *bloque, int encima)
{
   if (ctcssDecimas == 0)
      return encima;
   if (encimaAntes)
      cuentaPrevios = 0;
   if (detector.abierto && !abiertoAntes && encima)
      LineaSubtono("subtono %s Hz: abre la recepcion");
   if (!detector.abierto && abiertoAntes && estado == 0)  // receiving
      LineaSubtono("subtono %s Hz perdido: cierra la recepcion");

   int cuenta = encima && detector.abierto;
   if (!cuenta)
      GuardarPrevio(bloque, encima);
   encimaAntes = cuenta;
   return cuenta;
}

const Detector detectorSubtono = {"subtono", PrepararSubtono, AlimentarSubtono, SenalConSubtono};

// Where the held blocks worth keeping begin: the first above the threshold.
static int PrimerPrevioEncima()
{
   int k = 0;
   while (k < cuentaPrevios && !previoEncima[(size_t)((primeroPrevio + k) % capacidadPrevios)])
      k++;
   return k;
}

int BloquesPrevios()
{
   return encimaAntes ? cuentaPrevios - PrimerPrevioEncima() : 0;
}

unsigned char *BloquePrevio(int k)
{
   int desde = PrimerPrevioEncima();
   return previos.data() + (size_t)((primeroPrevio + desde + k) % capacidadPrevios) * tamBuffer;
}
