#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_ctcss.h"
#include "engine/captura.h"
#include "engine/detector_ctcss.h"
#include "senal_ctcss.h"

namespace {

constexpr int RATES[] = {4000, 5000, 6000, 7000, 8000, 11025, 16000, 22050, 32000, 44100};
constexpr double TONO_BAJO = 0.06;  // -24 dBFS, under speech peaking at -6 dBFS
constexpr double HABLA = 0.5;

// What each case feeds the decoder for 3 s, beside the speech-like audio
// (when `habla`): a tone `factor` times the standard tone `otro` places
// from the set one (0 the set one, -1 the one below...), `sinTono` none.
struct Entrada {
   const char *nombre;
   int otro;
   double factor;
   bool habla;
   bool sinTono;
   bool tomado;
   int msMaximo;  // taken: it opens by then
};

const Entrada entradas[] = {
   {"solo", 0, 1.0, false, false, true, 300},
   {"bajo_la_voz", 0, 1.0, true, false, true, 300},
   {"mas_medio_por_ciento", 0, 1.005, true, false, true, 450},
   {"menos_medio_por_ciento", 0, 0.995, true, false, true, 450},
   {"sin_tono", 0, 1.0, true, true, false, 0},
   {"sin_nada", 0, 1.0, false, true, false, 0},
   {"vecino_de_abajo", -1, 1.0, true, false, false, 0},
   {"vecino_de_arriba", 1, 1.0, true, false, false, 0},
   {"vecino_de_abajo_solo", -1, 1.0, false, false, false, 0},
   {"vecino_de_arriba_solo", 1, 1.0, false, false, false, 0},
   {"dos_mas_abajo", -2, 1.0, false, false, false, 0},
   {"dos_mas_arriba", 2, 1.0, false, false, false, 0},
};

// The lowest and the highest, the closest pair, one in the middle.
constexpr int TONOS[] = {670, 693, 1655, 1679, 885, 2541};

// The decoder fed block by block (50 ms) as the cycle feeds it, through the
// capture's own fold of 16-bit blocks; the block (from 0) at which it first
// opened and whether it closed after, or -1.
struct Resultado {
   int primero;
   int ultimoAbierto;
   bool cerroLuego;
};

Resultado Pasar(int decimas, int frecuencia, int bits, const std::vector<double> &senal)
{
   DetectorCtcss d;
   PrepararDetectorCtcss(&d, decimas, frecuencia);
   std::vector<unsigned char> datos = Muestras(senal, bits);
   int paso = bits / 8;
   int muestrasBloque = frecuencia / 20;
   bitsSample = bits;
   tamBuffer = muestrasBloque * paso;
   Resultado r = {-1, -1, false};
   std::vector<unsigned char> bloque((size_t)tamBuffer);
   for (int k = 0; (size_t)(k + 1) * tamBuffer <= datos.size(); k++) {
      std::copy(datos.begin() + (long)k * tamBuffer, datos.begin() + (long)(k + 1) * tamBuffer, bloque.begin());
      bufferSonido = bloque.data();
      CalcularMedia();
      AlimentarDetectorCtcss(&d, bufferSonido, muestrasBloque, paso);
      if (d.abierto) {
         if (r.primero < 0)
            r.primero = k;
         r.ultimoAbierto = k;
      } else if (r.primero >= 0) {
         r.cerroLuego = true;
      }
   }
   bufferSonido = NULL;
   return r;
}

// 3 s of silence, or of the speech-like audio (made once per rate).
std::vector<double> Senal(int frecuencia, bool habla)
{
   static std::map<int, std::vector<double>> hablas;
   std::vector<double> silencio((size_t)(3 * frecuencia), 0.0);
   if (!habla)
      return silencio;
   if (hablas.count(frecuencia) == 0) {
      hablas[frecuencia] = silencio;
      SumarHabla(&hablas[frecuencia], HABLA, frecuencia);
   }
   return hablas[frecuencia];
}

// Every input at every rate and both widths, for tones at the list's edges
// and its closest pair: the set tone is taken within its time and never
// chops; no tone and every other standard tone are refused.
TEST(DetectorCtcss, TablaDeEntradas)
{
   for (int decimas : TONOS) {
      int indice = IndiceTonoCtcss(decimas);
      for (const Entrada &e : entradas) {
         int otro = indice + e.otro;
         if (otro < 0 || otro >= TONOS_CTCSS)
            continue;
         for (int frecuencia : RATES)
            for (int bits : {8, 16}) {
               SCOPED_TRACE(std::to_string(decimas) + " " + e.nombre + " " + std::to_string(frecuencia) + " Hz " +
                            std::to_string(bits) + " bits");
               std::vector<double> senal = Senal(frecuencia, e.habla);
               if (!e.sinTono)
                  SumarTono(&senal, tonosCtcss[otro] / 10.0 * e.factor, TONO_BAJO, frecuencia, 0, senal.size());
               Resultado r = Pasar(decimas, frecuencia, bits, senal);
               if (e.tomado) {
                  EXPECT_GE(r.primero, 0);
                  EXPECT_LE((r.primero + 1) * 50, e.msMaximo);
                  EXPECT_FALSE(r.cerroLuego);
               } else {
                  EXPECT_EQ(r.primero, -1);
               }
            }
      }
   }
}

// The tone stops in the middle of a call: the squelch closes within 150 ms
// and stays closed while the speech goes on.
TEST(DetectorCtcss, ElTonoQueSeVaCierra)
{
   for (int decimas : TONOS)
      for (int frecuencia : RATES)
         for (int bits : {8, 16}) {
            SCOPED_TRACE(std::to_string(decimas) + " " + std::to_string(frecuencia) + " Hz " + std::to_string(bits));
            std::vector<double> senal = Senal(frecuencia, true);
            SumarTono(&senal, decimas / 10.0, TONO_BAJO, frecuencia, 0, (size_t)(2 * frecuencia));
            Resultado r = Pasar(decimas, frecuencia, bits, senal);
            EXPECT_GE(r.primero, 0);
            EXPECT_TRUE(r.cerroLuego);
            EXPECT_GE(r.ultimoAbierto, 39);
            EXPECT_LE((r.ultimoAbierto + 1) * 50, 2000 + 150);
         }
}

}  // namespace

namespace {

// Every standard tone as the set one, at 8000 Hz: taken 0.5 % off either way
// under the speech within 400 ms (at its nominal frequency within 250 ms);
// every other standard tone, alone and strong (-10 dBFS), refused.
TEST(DetectorCtcss, CadaTonoContraTodosLosDemas)
{
   constexpr int FRECUENCIA = 8000;
   for (int i = 0; i < TONOS_CTCSS; i++) {
      SCOPED_TRACE(tonosCtcss[i]);
      for (double factor : {1.0, 1.005, 0.995}) {
         std::vector<double> senal = Senal(FRECUENCIA, true);
         SumarTono(&senal, tonosCtcss[i] / 10.0 * factor, TONO_BAJO, FRECUENCIA, 0, senal.size());
         Resultado r = Pasar(tonosCtcss[i], FRECUENCIA, 8, senal);
         EXPECT_GE(r.primero, 0) << factor;
         EXPECT_LE((r.primero + 1) * 50, factor == 1.0 ? 250 : 400) << factor;
      }
      for (int j = 0; j < TONOS_CTCSS; j++) {
         if (j == i)
            continue;
         std::vector<double> senal = Senal(FRECUENCIA, false);
         SumarTono(&senal, tonosCtcss[j] / 10.0, 0.3, FRECUENCIA, 0, senal.size());
         EXPECT_EQ(Pasar(tonosCtcss[i], FRECUENCIA, 8, senal).primero, -1) << tonosCtcss[j];
      }
   }
}

}  // namespace
