/*
 * Builds repeatable test audio as doubles, turns it into unsigned capture bytes and measures one
 * frequency back out of such bytes. The adders mix into samples already there, so the caller sizes
 * the vector first; clipping waits until the conversion.
 */
#include "senal_ctcss.h"

#include <cmath>

void SumarTono(std::vector<double> *senal, double hz, double amplitud, int frecuencia, size_t desde, size_t hasta)
{
   // Phase counts from sample 0, not from `desde`, so stretches of one tone added separately join
   // without a jump.
   for (size_t n = desde; n < hasta && n < senal->size(); n++)
      (*senal)[n] += amplitud * std::sin(2.0 * M_PI * hz * (double)n / frecuencia);
}

void SumarHabla(std::vector<double> *senal, double pico, int frecuencia)
{
   const double parciales[] = {440.0, 610.0, 870.0, 1230.0, 1720.0, 2450.0};
   // The weights sum to 1.00, which keeps the partials within `pico`; the noise adds at most 0.01.
   const double pesos[] = {0.30, 0.25, 0.18, 0.12, 0.09, 0.06};
   unsigned int azar = 12345;
   for (size_t n = 0; n < senal->size(); n++) {
      double t = (double)n / frecuencia;
      double envolvente = 0.2 + 0.8 * std::fabs(std::sin(M_PI * 3.3 * t));
      double x = 0.0;
      for (int k = 0; k < 6; k++)
         if (parciales[k] < 0.45 * frecuencia)
            x += pesos[k] * std::sin(2.0 * M_PI * parciales[k] * t + k);
      azar = azar * 1103515245u + 12345u;
      double ruido = ((double)((azar >> 16) & 0x7FFF) / 16384.0 - 1.0) * 0.01;
      (*senal)[n] += pico * envolvente * x + ruido;
   }
}

std::vector<unsigned char> Muestras(const std::vector<double> &senal, int bits)
{
   std::vector<unsigned char> datos;
   for (double x : senal) {
      double v = std::fmax(-1.0, std::fmin(x, 32767.0 / 32768.0));
      // Silence, 0.0, gives 32768 (bytes 00 80); -1.0 gives 1.
      long s = std::lround(v * 32767.0) + 32768;
      if (bits == 8) {
         datos.push_back((unsigned char)std::lround(128.0 + v * 127.0));
      } else {
         datos.push_back((unsigned char)(s & 0xFF));
         datos.push_back((unsigned char)(s >> 8));
      }
   }
   return datos;
}

static double Valor(const std::vector<unsigned char> &datos, int bits, size_t n)
{
   if (bits == 8)
      return ((double)datos[n] - 128.0) / 128.0;
   return ((double)(datos[2 * n] | (datos[2 * n + 1] << 8)) - 32768.0) / 32768.0;
}

double AmplitudEn(const std::vector<unsigned char> &datos, int bits, size_t desde, size_t muestras, double hz,
                  int frecuencia)
{
   double re = 0.0, im = 0.0;
   // Unchecked: `datos` must hold `desde + muestras` samples.
   for (size_t n = desde; n < desde + muestras; n++) {
      double w = 2.0 * M_PI * hz * (double)n / frecuencia;
      double x = Valor(datos, bits, n);
      re += x * std::cos(w);
      im += x * std::sin(w);
   }
   // A sine of amplitude A correlates to about A * muestras / 2, whatever its phase.
   return 2.0 * std::sqrt(re * re + im * im) / (double)muestras;
}
