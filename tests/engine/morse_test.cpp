// The Morse identification's audio: read back to text by a decoder of the
// tests' own (tests/support/lector_morse.h) for callsigns covering every
// character, at the standard timing, the pitch and level asked for, and no
// key clicks.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "engine/morse.h"
#include "engine/tono.h"
#include "tests/support/lector_morse.h"

namespace {

// The sample's 16-bit unsigned values scaled to -1..1.
std::vector<float> Muestras(const SAMPLE *muestra)
{
   EXPECT_EQ(muestra->bits, 16);
   EXPECT_EQ(muestra->stereo, 0);
   const unsigned short *datos = (const unsigned short *)muestra->data;
   std::vector<float> x(muestra->len);
   for (unsigned long n = 0; n < muestra->len; n++)
      x[n] = (float)(((int)datos[n] - 32768) / 32768.0);
   return x;
}

struct Generado {
   std::vector<float> x;
   int radio = 0;
};

Generado Generar(const char *texto, int ppm, int hz, int radio)
{
   SAMPLE *muestra = CrearMorse(texto, ppm, hz, radio);
   EXPECT_NE(muestra, nullptr);
   Generado g;
   if (muestra == nullptr)
      return g;
   g.x = Muestras(muestra);
   g.radio = muestra->freq;
   destroy_sample(muestra);
   return g;
}

void Fft(std::vector<std::complex<double>> &a)
{
   size_t n = a.size();
   for (size_t i = 1, j = 0; i < n; i++) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1)
         j ^= bit;
      j ^= bit;
      if (i < j)
         std::swap(a[i], a[j]);
   }
   for (size_t largo = 2; largo <= n; largo <<= 1) {
      std::complex<double> w = std::polar(1.0, -2 * M_PI / (double)largo);
      for (size_t i = 0; i < n; i += largo) {
         std::complex<double> wk = 1;
         for (size_t k = 0; k < largo / 2; k++) {
            std::complex<double> u = a[i + k], v = a[i + k + largo / 2] * wk;
            a[i + k] = u + v;
            a[i + k + largo / 2] = u - v;
            wk *= w;
         }
      }
   }
}

// Power spectrum averaged over frames of 4096 samples (Hann window, half
// overlapping), in dB, bin k at k × radio / 4096 Hz.
std::vector<double> Espectro(const std::vector<float> &x)
{
   const size_t n = 4096;
   std::vector<double> potencia(n / 2, 0.0);
   for (size_t desde = 0; desde + n / 2 < x.size() + n / 2; desde += n / 2) {
      std::vector<std::complex<double>> a(n);
      for (size_t i = 0; i < n; i++) {
         double v = (desde + i < x.size()) ? x[desde + i] : 0.0;
         a[i] = v * (0.5 - 0.5 * std::cos(2 * M_PI * (double)i / (double)n));
      }
      Fft(a);
      for (size_t k = 0; k < n / 2; k++)
         potencia[k] += std::norm(a[k]);
   }
   for (double &p : potencia)
      p = 10 * std::log10(p + 1e-30);
   return potencia;
}

// Every letter, digit and '/', in callsigns as operators write them (any
// case), read back at the three speeds.
TEST(Morse, SeLeeElTextoDeCadaIndicativo)
{
   const char *const indicativos[] = {"EA4XYZ", "ea3rkm",        "G0ABC/P",       "VK2/EA4XYZ", "2E0AAA",
                                      "9A1A",   "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "0123456789/"};
   for (int ppm : {5, 20, 40}) {
      for (const char *indicativo : indicativos) {
         SCOPED_TRACE(std::string(indicativo) + " at " + std::to_string(ppm) + " wpm");
         Generado g = Generar(indicativo, ppm, 800, 22050);
         std::string esperado = indicativo;
         for (char &c : esperado)
            c = (char)toupper((unsigned char)c);
         EXPECT_EQ(e2e::LeerMorse(g.x, g.radio).texto, esperado);
      }
   }
}

// The standard timing: a dot of 1200 / wpm ms at half amplitude (within 2 %),
// a dash three dots; at the output's rate, whatever it is.
TEST(Morse, PuntoRayaYFrecuenciaDeMuestreo)
{
   for (int radio : {8000, 11025, 22050, 44100, 48000}) {
      for (int ppm : {5, 20, 40}) {
         SCOPED_TRACE(std::to_string(ppm) + " wpm at " + std::to_string(radio) + " Hz");
         Generado g = Generar("EA4XYZ", ppm, 800, radio);
         EXPECT_EQ(g.radio, radio);
         e2e::LecturaMorse l = e2e::LeerMorse(g.x, g.radio);
         double punto = 1200.0 / ppm;
         EXPECT_NEAR(l.msUnidad, punto, 0.02 * punto);
         for (double m : l.marcas) {
            bool esPunto = m < 2 * punto;
            EXPECT_NEAR(m, esPunto ? punto : 3 * punto, 0.02 * punto);
         }
      }
   }
}

// The pitch asked for, at the level voz.dat's voices are normalised to.
TEST(Morse, TonoYNivel)
{
   for (int hz : {300, 800, 1500, 3000}) {
      SCOPED_TRACE(std::to_string(hz) + " Hz");
      Generado g = Generar("EA4XYZ", 20, hz, 22050);
      e2e::LecturaMorse l = e2e::LeerMorse(g.x, g.radio);
      EXPECT_NEAR(l.hz, hz, 0.002 * hz);
      EXPECT_NEAR(l.pico, NIVEL_TONO, 0.01);
      EXPECT_EQ(l.texto, "EA4XYZ");
   }
}

// No key clicks: 300 Hz and more away from the tone, the spectrum is at
// least 40 dB below the tone's peak.
TEST(Morse, SinChasquidos)
{
   const int radio = 22050;
   for (int ppm : {5, 20, 40}) {
      for (int hz : {600, 800, 1200}) {
         SCOPED_TRACE(std::to_string(ppm) + " wpm at " + std::to_string(hz) + " Hz");
         Generado g = Generar("EA4XYZ/P", ppm, hz, radio);
         std::vector<double> db = Espectro(g.x);
         double pico = *std::max_element(db.begin(), db.end());
         double peor = -1e9, dondePeor = 0;
         for (size_t k = 0; k < db.size(); k++) {
            double f = (double)k * radio / 4096.0;
            if (std::fabs(f - hz) >= 300 && db[k] > peor) {
               peor = db[k];
               dondePeor = f;
            }
         }
         EXPECT_LE(peor - pico, -40.0) << "at " << dondePeor << " Hz";
      }
   }
}

// The keying in units: one between elements, three between characters,
// seven between words; a character without a code is a word space.
TEST(Morse, UnidadesDeLaManipulacion)
{
   struct Caso {
      const char *texto;
      std::vector<MarcaMorse> marcas;
      int unidades;
   };
   const Caso casos[] = {
      {"E", {{0, 1}}, 1},
      {"A", {{0, 1}, {2, 5}}, 5},
      {"EE", {{0, 1}, {4, 5}}, 5},
      {"E E", {{0, 1}, {8, 9}}, 9},
      {"E ", {{0, 1}}, 8},
      {" T", {{0, 3}}, 3},
      {"/", {{0, 3}, {4, 5}, {6, 7}, {8, 11}, {12, 13}}, 13},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      int unidades = -1;
      std::vector<MarcaMorse> marcas = ManipularMorse(c.texto, &unidades);
      ASSERT_EQ(marcas.size(), c.marcas.size());
      for (size_t i = 0; i < marcas.size(); i++) {
         EXPECT_EQ(marcas[i].inicio, c.marcas[i].inicio) << i;
         EXPECT_EQ(marcas[i].fin, c.marcas[i].fin) << i;
      }
      EXPECT_EQ(unidades, c.unidades);
   }
}

}  // namespace
