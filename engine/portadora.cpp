#include "engine/portadora.h"

#include <allegro.h>
#include <cstdio>

#include "comun/parametros_cos.h"
#include "comun/llave_transmisor.h"
#include "display/consola.h"
#include "engine/ciclo.h"

// The line said carrier at the previous block.
static int portadoraAntes;
// The carrier came and no block above the threshold has come with it yet.
static int portadoraNueva;

static void PrepararPortadora()
{
   portadoraAntes = FALSE;
   portadoraNueva = FALSE;
}

// The line's verdict: high means carrier, low on an inverted line; no
// device, no carrier.
static int HayPortadora()
{
   int lineas = LineasEstadoPtt();
   if (lineas == -1)
      return FALSE;
   int alta = (lineas & BitLineaCos(lineaCos)) != 0;
   return alta != (cosInvertido != FALSE);
}

static void LineaPortadora(const char *formato)
{
   char linea[64];
   snprintf(linea, sizeof(linea), formato, nombresCos[lineaCos]);
   EscribirLineaConsola(linea);
}

static int SenalConPortadora(const Bloque *, int encima)
{
   if (lineaCos == COS_NO)
      return encima;
   int portadora = HayPortadora();
   if (portadora && !portadoraAntes)
      portadoraNueva = TRUE;
   if (!portadora && portadoraAntes && estado == 0)  // receiving
      LineaPortadora("portadora en %s perdida: cierra la recepcion");
   portadoraAntes = portadora;
   int cuenta = encima && portadora;
   if (cuenta && portadoraNueva) {
      LineaPortadora("portadora en %s: abre la recepcion");
      portadoraNueva = FALSE;
   }
   return cuenta;
}

const Detector detectorPortadora = {"portadora", PrepararPortadora, NULL, SenalConPortadora};
