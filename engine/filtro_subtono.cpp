/*
 * Runs samples through three biquads in series and writes the results back in place. The sections
 * keep their state between calls, so a recording's blocks must come in order, after
 * EmpezarFiltroSubtono has set the sections up. With ctcssDecimas at 0 both entry points return at
 * once.
 */
#include "engine/filtro_subtono.h"

#include <cmath>
#include <cstring>

#include "engine/biquad.h"
#include "engine/captura.h"
#include "comun/parametros.h"
#include "comun/parametros_ctcss.h"

constexpr double HZ_PASO_ALTO_SUBTONO = 300.0;
constexpr double Q_MUESCA_SUBTONO = 2.0;

static Biquad secciones[3];

void EmpezarFiltroSubtono()
{
   if (ctcssDecimas == 0)
      return;
   BiquadPasoAlto(&secciones[0], HZ_PASO_ALTO_SUBTONO, Q_BUTTERWORTH_1, radioSample);
   BiquadPasoAlto(&secciones[1], HZ_PASO_ALTO_SUBTONO, Q_BUTTERWORTH_2, radioSample);
   // The tone is held in tenths of a hertz: 885 gives 88.5 Hz.
   BiquadMuesca(&secciones[2], ctcssDecimas / 10.0, Q_MUESCA_SUBTONO, radioSample);
}

static double Filtrar(double x)
{
   for (Biquad &s : secciones)
      x = AplicarBiquad(&s, x);
   return x;
}

static long Recortar(double y, long tope)
{
   long v = std::lround(y);
   // The top is one below tope, so 8-bit values stay within -128..127 and adding 128 gives 0..255,
   // with no wrap in the cast.
   if (v > tope - 1)
      return tope - 1;
   return (v < -tope) ? -tope : v;
}

static void Filtrar8(unsigned char *datos, int bytes)
{
   for (int i = 0; i < bytes; i++)
      datos[i] = (unsigned char)(128 + Recortar(Filtrar((double)datos[i] - 128.0), 128));
}

static void Filtrar16(unsigned char *datos, int bytes)
{
   for (int i = 0; i + 1 < bytes; i += 2) {
      unsigned short v;
      memcpy(&v, datos + i, 2);
      v = (unsigned short)(32768 + Recortar(Filtrar((double)v - 32768.0), 32768));
      memcpy(datos + i, &v, 2);
   }
}

void FiltrarSubtono(unsigned char *datos, int bytes)
{
   if (ctcssDecimas == 0)
      return;
   if (bitsSample == 16)
      Filtrar16(datos, bytes);
   else
      Filtrar8(datos, bytes);
}
