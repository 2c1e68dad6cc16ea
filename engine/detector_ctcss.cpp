/*
 * Each sample passes through two low-pass sections and is then multiplied by one rotating phasor
 * per bin, the products piling up in `actual`. A full segment goes into the ring, and a decision
 * is taken from sums over that ring. PrepararDetectorCtcss must come first, as it sets the segment
 * length, the phasors and the filters that feeding relies on. A block need not hold whole
 * segments: one left part-filled goes on with the next call. All the state is in the caller's
 * DetectorCtcss and nothing here locks it.
 */
#include "engine/detector_ctcss.h"

#include <allegro.h>
#include <cmath>

#include "comun/parametros_ctcss.h"

constexpr double HZ_PASO_BAJO_CTCSS = 300.0;
// Decisions in a row that open or close the squelch.
constexpr int DECISIONES_CTCSS = 2;

// Appends at d->bins, so the order of the calls gives the bin its index. Potencia(s, 0) relies on
// the tone being put first.
static void PonerBin(DetectorCtcss *d, int decimas, int frecuencia)
{
   // Radians per sample: 1000 tenths at 8000 Hz is 100 Hz, 0.0785 a sample, a full turn in 80
   // samples.
   double w = 2.0 * M_PI * (decimas / 10.0) / frecuencia;
   d->giroCos[d->bins] = std::cos(w);
   d->giroSin[d->bins] = std::sin(w);
   d->fasorCos[d->bins] = 1.0;
   d->fasorSin[d->bins] = 0.0;
   d->bins++;
}

static void VaciarSegmento(SegmentoCtcss *s)
{
   *s = SegmentoCtcss();
}

void PrepararDetectorCtcss(DetectorCtcss *d, int decimas, int frecuencia)
{
   *d = DetectorCtcss();
   // The 500 rounds to the nearest sample: at 11025 Hz, 220.5 becomes 221.
   d->muestrasSegmento = (frecuencia * MS_SEGMENTO_CTCSS + 500) / 1000;
   int i = IndiceTonoCtcss(decimas);
   PonerBin(d, decimas, frecuencia);
   // The first and last tones of the table have one neighbour only, and a negative index leaves
   // the tone with none.
   if (i > 0)
      PonerBin(d, tonosCtcss[i - 1], frecuencia);
   if (i >= 0 && i < TONOS_CTCSS - 1)
      PonerBin(d, tonosCtcss[i + 1], frecuencia);
   BiquadPasoBajo(&d->pasoBajo[0], HZ_PASO_BAJO_CTCSS, Q_BUTTERWORTH_1, frecuencia);
   BiquadPasoBajo(&d->pasoBajo[1], HZ_PASO_BAJO_CTCSS, Q_BUTTERWORTH_2, frecuencia);
   d->abierto = FALSE;
}

// The sums of the last `cuantos` segments.
static SegmentoCtcss SumaUltimos(const DetectorCtcss *d, int cuantos)
{
   SegmentoCtcss suma = SegmentoCtcss();
   for (int k = 1; k <= cuantos; k++) {
      // Adding the ring's size keeps the index from going negative: with `siguiente` 0 and k 1 it
      // gives 19, the segment just closed.
      const SegmentoCtcss &s = d->anillo[(d->siguiente - k + SEGMENTOS_VENTANA_CTCSS) % SEGMENTOS_VENTANA_CTCSS];
      for (int b = 0; b < d->bins; b++) {
         suma.re[b] += s.re[b];
         suma.im[b] += s.im[b];
      }
      suma.energia += s.energia;
   }
   return suma;
}

static double Potencia(const SegmentoCtcss &s, int b)
{
   return s.re[b] * s.re[b] + s.im[b] * s.im[b];
}

// The strongest neighbour's power.
static double PotenciaVecinos(const DetectorCtcss *d, const SegmentoCtcss &s)
{
   // Stays 0 with no neighbours, and the comparisons against it then pass.
   double maxima = 0.0;
   for (int b = 1; b < d->bins; b++)
      if (Potencia(s, b) > maxima)
         maxima = Potencia(s, b);
   return maxima;
}

// A sine of amplitude A over n samples gives a bin of magnitude A n / 2.
static double Amplitud(const SegmentoCtcss &s, int muestras)
{
   return 2.0 * std::sqrt(Potencia(s, 0)) / muestras;
}

static void Decidir(DetectorCtcss *d)
{
   // Until five segments are in, both windows cover the same ones and the two amplitudes are
   // equal.
   int cortos = (d->llenos < SEGMENTOS_CORTOS_CTCSS) ? d->llenos : SEGMENTOS_CORTOS_CTCSS;
   SegmentoCtcss ventana = SumaUltimos(d, d->llenos);
   SegmentoCtcss corta = SumaUltimos(d, cortos);
   int muestras = d->llenos * d->muestrasSegmento;
   double amplitud = Amplitud(ventana, muestras);
   double amplitudCorta = Amplitud(corta, cortos * d->muestrasSegmento);
   double vecinos = PotenciaVecinos(d, ventana);
   double mediaCuadrados = ventana.energia / muestras;

   // A sine's mean square is half its amplitude squared: amplitude 4 gives 8, enough while the
   // band's mean square is at most 128.
   int presente = Potencia(ventana, 0) >= 2.0 * vecinos && amplitud * amplitud / 2.0 >= mediaCuadrados / 16.0 &&
                  amplitud >= AMPLITUD_MINIMA_CTCSS && amplitudCorta >= amplitud / 2.0;
   // Looser limits than for opening, so a tone near the threshold does not make the squelch
   // flutter.
   int sigue = Potencia(ventana, 0) >= vecinos && amplitudCorta >= amplitud / 4.0 &&
               amplitudCorta >= AMPLITUD_MINIMA_CTCSS / 2.0;
   // Counts presences while closed and absences while open; a single decision the other way starts
   // the count again.
   int cambia = d->abierto ? !sigue : presente;
   d->seguidos = cambia ? d->seguidos + 1 : 0;
   if (d->seguidos >= DECISIONES_CTCSS) {
      d->abierto = !d->abierto;
      d->seguidos = 0;
   }
}

// The end of a segment: into the ring, the phasors back to unit length
// (their rounding would drift over months), a decision.
static void CerrarSegmento(DetectorCtcss *d)
{
   d->anillo[d->siguiente] = d->actual;
   d->siguiente = (d->siguiente + 1) % SEGMENTOS_VENTANA_CTCSS;
   if (d->llenos < SEGMENTOS_VENTANA_CTCSS)
      d->llenos++;
   VaciarSegmento(&d->actual);
   d->enActual = 0;
   for (int b = 0; b < d->bins; b++) {
      double largo = std::sqrt(d->fasorCos[b] * d->fasorCos[b] + d->fasorSin[b] * d->fasorSin[b]);
      d->fasorCos[b] /= largo;
      d->fasorSin[b] /= largo;
   }
   // Needs the segment already counted in `llenos`: with 0 the amplitudes would be divided by
   // zero.
   Decidir(d);
}

// The phasors run on from one segment to the next without going back to phase zero, which is what
// lets the sums of separate segments add up as one long DFT.
static void Muestra(DetectorCtcss *d, double x)
{
   double y = AplicarBiquad(&d->pasoBajo[1], AplicarBiquad(&d->pasoBajo[0], x));
   d->actual.energia += y * y;
   for (int b = 0; b < d->bins; b++) {
      d->actual.re[b] += y * d->fasorCos[b];
      d->actual.im[b] -= y * d->fasorSin[b];
      // Held apart because the sine's update below still needs the old cosine.
      double c = d->fasorCos[b] * d->giroCos[b] - d->fasorSin[b] * d->giroSin[b];
      d->fasorSin[b] = d->fasorSin[b] * d->giroCos[b] + d->fasorCos[b] * d->giroSin[b];
      d->fasorCos[b] = c;
   }
   if (++d->enActual >= d->muestrasSegmento)
      CerrarSegmento(d);
}

void AlimentarDetectorCtcss(DetectorCtcss *d, const unsigned char *datos, int muestras, int paso)
{
   for (int n = 0; n < muestras; n++)
      Muestra(d, (double)datos[(long)n * paso] - 128.0);
}
