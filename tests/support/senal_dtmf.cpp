/*
 * Adds synthetic test audio to a caller's buffer of doubles, where 1.0 stands for full scale; the
 * buffer's size sets the length and nothing here clips the sum. Key tones and white noise go
 * straight into the buffer. Speech and music are first built in a scratch buffer of the same
 * length, then scaled by their own peak and mixed in, so what the caller already had does not
 * affect their level. Chance comes from one seeded generator handed down through each call, so
 * adding, dropping or reordering a draw changes everything generated after it.
 */
#include "tests/support/senal_dtmf.h"

#include <algorithm>
#include <cmath>

namespace {

// A deterministic source of chance: a linear congruential generator.
struct Azar {
   uint32_t estado;

   // The multiplier spreads neighbouring seeds apart; the unsigned arithmetic wraps modulo 2^32.
   explicit Azar(uint32_t semilla) : estado(semilla * 2654435761u + 12345u) {}

   double Uniforme()  // in [0, 1)
   {
      estado = estado * 1664525u + 1013904223u;
      // Only the upper 24 bits are used, as the low bits of a generator modulo 2^32 repeat in
      // short cycles. The largest result is 16777215/16777216, so 1.0 is never reached and Entero
      // cannot exceed b.
      return (estado >> 8) / 16777216.0;
   }
   double Entre(double a, double b) { return a + (b - a) * Uniforme(); }
   int Entero(int a, int b) { return a + (int)(Uniforme() * (b - a + 1)); }  // in [a, b]
   double Gauss()
   {
      // Box-Muller. Uniforme may return 0 but not 1, so u lies in (0, 1] and the logarithm stays
      // finite.
      double u = 1.0 - Uniforme();
      return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * Uniforme());
   }
};

void Escalar(std::vector<double> *senal, const std::vector<double> &sumando, double pico)
{
   double mayor = 0.0;
   for (double x : sumando)
      mayor = std::max(mayor, std::fabs(x));
   // A silent addend has no peak to scale by; dividing by it would put NaN in the signal.
   if (mayor <= 0.0)
      return;
   for (size_t n = 0; n < senal->size() && n < sumando.size(); n++)
      (*senal)[n] += sumando[n] * pico / mayor;
}

size_t Muestras(double segundos, int frecuencia)
{
   return (size_t)std::lround(segundos * frecuencia);
}

}  // namespace

bool FrecuenciasDtmf(char tecla, double *filaHz, double *columnaHz)
{
   // Row by row, so index / 4 is the row and index % 4 the column: '6' is at 6, giving 770 and
   // 1477 Hz.
   const char *teclado = "123A456B789C*0#D";
   const double filas[] = {697.0, 770.0, 852.0, 941.0};
   const double columnas[] = {1209.0, 1336.0, 1477.0, 1633.0};
   for (int k = 0; k < 16; k++)
      if (teclado[k] == tecla) {
         *filaHz = filas[k / 4];
         *columnaHz = columnas[k % 4];
         return true;
      }
   return false;
}

void SumarDtmf(std::vector<double> *senal, const Pulsacion &p, int frecuencia, size_t desde, size_t hasta)
{
   double fila = 0.0, columna = 0.0;
   if (!FrecuenciasDtmf(p.tecla, &fila, &columna))
      return;
   fila *= p.factorFila;
   columna *= p.factorColumna;
   // Decibels to an amplitude ratio: a giroDb of 6 makes the column tone about 2 times the row
   // tone, -6 about half.
   double amplitudColumna = p.amplitud * std::pow(10.0, p.giroDb / 20.0);
   for (size_t n = desde; n < hasta && n < senal->size(); n++) {
      // Time runs from the start of the signal, not from `desde`, so separate presses of one key
      // keep a common phase.
      double t = (double)n / frecuencia;
      (*senal)[n] +=
         p.amplitud * std::sin(2.0 * M_PI * fila * t) + amplitudColumna * std::sin(2.0 * M_PI * columna * t);
   }
}

void SumarRuidoBlanco(std::vector<double> *senal, double rms, uint32_t semilla)
{
   Azar azar(semilla);
   for (double &x : *senal)
      x += rms * azar.Gauss();
}

namespace {

// Formants (Hz) of five vowels of a man's voice: a, e, i, o, u.
const double formantes[5][3] = {
   {730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010}, {570, 840, 2410}, {300, 870, 2240}};
const double anchosFormantes[3] = {80, 100, 140};

// A two-pole resonance whose centre and width may move.
struct Resonador {
   double a1 = 0, a2 = 0, g = 0, y1 = 0, y2 = 0;
   bool activo = false;

   void Poner(double hz, double ancho, int frecuencia)
   {
      // Too near half the rate the resonance is bypassed: at 8000 Hz the limit is 3600, and a
      // formant of 3010 scaled by 1.3 gives 3913.
      activo = hz < 0.45 * frecuencia;
      double r = std::exp(-M_PI * ancho / frecuencia);
      a1 = 2.0 * r * std::cos(2.0 * M_PI * hz / frecuencia);
      // The pole radius r stays below 1 for a positive width, which keeps the filter stable. y1
      // and y2 are left alone, so retuning in mid-vowel does not restart the resonance.
      a2 = -r * r;
      g = 1.0 - r;
   }
   double Aplicar(double x)
   {
      if (!activo)
         return x;
      double y = g * x + a1 * y1 + a2 * y2;
      y2 = y1;
      y1 = y;
      return y;
   }
};

// A voice: its pitch, the scale of its formants, its resonances and source.
struct Voz {
   double tono = 120.0;
   double escala = 1.0;
   Resonador formante[3];
   // In cycles, not radians; it carries over from one syllable to the next.
   double fase = 0.0;
   double fuente = 0.0;  // the glottal pulses, softened
};

// One syllable at `n`: perhaps a hissed consonant, then a vowel that glides
// into another while the pitch glides. Returns where it ends.
size_t Silaba(std::vector<double> *x, size_t n, Voz *voz, Azar *azar, int frecuencia)
{
   if (azar->Uniforme() < 0.5) {
      size_t fin = std::min(x->size(), n + Muestras(azar->Entre(0.03, 0.08), frecuencia));
      double antes = 0.0, nivel = azar->Entre(0.02, 0.08);
      for (; n < fin; n++) {
         // The difference of successive noise samples weakens the lows and leaves a hiss.
         double ruido = azar->Gauss();
         (*x)[n] += nivel * (ruido - antes);
         antes = ruido;
      }
   }
   const double *de = formantes[azar->Entero(0, 4)];
   const double *a = (azar->Uniforme() < 0.5) ? formantes[azar->Entero(0, 4)] : de;
   double tonoDe = voz->tono * azar->Entre(0.8, 1.25);
   double tonoA = voz->tono * azar->Entre(0.8, 1.25);
   size_t largo = Muestras(azar->Entre(0.12, 0.32), frecuencia);
   size_t subida = Muestras(0.02, frecuencia), bajada = Muestras(0.04, frecuencia);
   for (size_t k = 0; k < largo && n < x->size(); k++, n++) {
      double f = (double)k / largo;
      // Retuning every 16 samples is enough for a smooth glide; k = 0 is included, so a vowel
      // never starts on the previous one's formants.
      if (k % 16 == 0)
         for (int i = 0; i < 3; i++)
            voz->formante[i].Poner(voz->escala * (de[i] + (a[i] - de[i]) * f), anchosFormantes[i], frecuencia);
      double envolvente = std::min(1.0, std::min((double)k / subida, (double)(largo - k) / bajada));
      voz->fase += (tonoDe + (tonoA - tonoDe) * f) / frecuencia;
      double pulso = 0.0;
      if (voz->fase >= 1.0) {
         // Subtracting 1 rather than zeroing keeps the remainder, so the mean period is right: 120
         // Hz at 8000 Hz gives a pulse every 66.7 samples on average.
         voz->fase -= 1.0;
         pulso = 1.0;
      }
      voz->fuente = pulso + 0.9 * voz->fuente;
      double y = envolvente * voz->fuente;
      for (int i = 0; i < 3; i++)
         y = voz->formante[i].Aplicar(y);
      (*x)[n] += y;
   }
   return n;
}

}  // namespace

void SumarVoz(std::vector<double> *senal, double pico, int frecuencia, uint32_t semilla)
{
   Azar azar(semilla);
   std::vector<double> x(senal->size(), 0.0);
   Voz voz;
   size_t n = 0;
   while (n < x.size()) {
      if (azar.Uniforme() < 0.3) {
         voz.tono = azar.Entre(85.0, 300.0);
         // Higher voices get higher formants, as from a shorter vocal tract.
         voz.escala = voz.tono < 150.0 ? 1.0 : (voz.tono < 220.0 ? 1.15 : 1.3);
      }
      for (int s = azar.Entero(1, 4); s > 0 && n < x.size(); s--)
         n = Silaba(&x, n, &voz, &azar, frecuencia);
      n += Muestras(azar.Entre(0.05, 0.4), frecuencia);
   }
   // The pulses' mean taken away: a first-order high-pass at about 10 Hz.
   double entradaAntes = 0.0, salida = 0.0;
   for (double &v : x) {
      salida = v - entradaAntes + (1.0 - 60.0 / frecuencia) * salida;
      entradaAntes = v;
      v = salida;
   }
   // Scaling comes last because the high-pass changes the peak.
   Escalar(senal, x, pico);
}

namespace {

// A note of `hz` from `desde` to `hasta`: struck, decaying with `caida`
// seconds, its harmonics by `timbre` (0 all at 1/h, 1 the odd ones at 1/h,
// 2 all at 1/h^2) up to the twelfth and under 0.45 of the rate.
struct Nota {
   double hz;
   double amplitud;
   int timbre;
   double vibrato;  // depth, as a fraction of the frequency
   double caida;
};

void SumarNota(std::vector<double> *x, const Nota &nota, size_t desde, size_t hasta, int frecuencia)
{
   double pesos[13] = {0};
   for (int h = 1; h <= 12; h++) {
      // Tested at the top of the vibrato's swing. A 1000 Hz note at 8000 Hz keeps harmonics 1 to
      // 3; the weights from the fourth on stay 0.
      if (h * nota.hz * (1.0 + nota.vibrato) >= 0.45 * frecuencia)
         break;
      if (nota.timbre == 0 || (nota.timbre == 1 && h % 2 == 1))
         pesos[h] = 1.0 / h;
      else if (nota.timbre == 2)
         pesos[h] = 1.0 / (h * h);
   }
   double fase = 0.0;
   size_t subida = Muestras(0.01, frecuencia), bajada = Muestras(0.02, frecuencia);
   for (size_t n = desde; n < hasta && n < x->size(); n++) {
      double t = (double)(n - desde) / frecuencia;
      double hz = nota.hz * (1.0 + nota.vibrato * std::sin(2.0 * M_PI * 5.5 * t));
      // Phase is accumulated so that the vibrato bends the pitch without jumps.
      fase += 2.0 * M_PI * hz / frecuencia;
      double envolvente = std::exp(-t / nota.caida) *
                          std::min(1.0, std::min((double)(n - desde) / subida, (double)(hasta - n) / bajada));
      // sin(h fase) by the recurrence over h.
      double c = std::cos(fase), antes = 0.0, ahora = std::sin(fase), y = 0.0;
      for (int h = 1; h <= 12; h++) {
         y += pesos[h] * ahora;
         // sin((h+1)a) = 2 cos(a) sin(ha) - sin((h-1)a), starting from sin(0) = 0: one sine and
         // one cosine serve all twelve harmonics.
         double siguiente = 2.0 * c * ahora - antes;
         antes = ahora;
         ahora = siguiente;
      }
      (*x)[n] += nota.amplitud * envolvente * y;
   }
}

double HzDeNota(int midi)
{
   // Note 69 is 440 Hz and 12 steps double it: 60 gives about 261.6 Hz.
   return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Nota NotaAlAzar(int midi, Azar *azar)
{
   Nota nota;
   nota.hz = HzDeNota(midi);
   nota.amplitud = azar->Entre(0.5, 1.0);
   nota.timbre = azar->Entero(0, 2);
   nota.vibrato = (azar->Uniforme() < 0.3) ? 0.004 : 0.0;
   nota.caida = azar->Entre(0.3, 1.5);
   return nota;
}

}  // namespace

void SumarMusica(std::vector<double> *senal, double pico, int frecuencia, uint32_t semilla)
{
   // Chords as steps above their root: a fifth, thirds, triads, a seventh.
   const int acordes[][4] = {{0, 7, -1, -1}, {0, 4, -1, -1}, {0, 9, -1, -1}, {0, 4, 7, -1},
                             {0, 3, 7, -1},  {0, 4, 7, 10},  {0, 3, 7, 12},  {0, -1, -1, -1}};
   const int ACORDES = sizeof(acordes) / sizeof(acordes[0]);
   Azar azar(semilla);
   std::vector<double> x(senal->size(), 0.0);
   size_t n = 0;
   while (n < x.size()) {
      // May lie past the end of the signal; SumarNota stops at the buffer's end.
      size_t fin = n + Muestras(azar.Entre(0.25, 0.9), frecuencia);
      int raiz = azar.Entero(48, 72);
      const int *acorde = acordes[azar.Entero(0, ACORDES - 1)];
      for (int k = 0; k < 4 && acorde[k] >= 0; k++)
         SumarNota(&x, NotaAlAzar(raiz + acorde[k], &azar), n, fin, frecuencia);
      for (size_t m = n; m < fin;) {
         // The last melody note is cut at the chord's end, so m lands exactly on `fin`.
         size_t finMelodia = std::min(fin, m + Muestras(azar.Entre(0.12, 0.4), frecuencia));
         SumarNota(&x, NotaAlAzar(azar.Entero(60, 84), &azar), m, finMelodia, frecuencia);
         m = finMelodia;
      }
      n = fin;
   }
   Escalar(senal, x, pico);
}
