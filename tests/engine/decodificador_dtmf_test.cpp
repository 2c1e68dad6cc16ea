#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "engine/captura.h"
#include "engine/decodificador_dtmf.h"
#include "senal_ctcss.h"
#include "tests/support/senal_dtmf.h"

namespace {

// Every rate of the FREC Hz list.
constexpr int RATES[] = {4000, 5000, 6000, 7000, 8000, 11025, 16000, 22050, 32000, 44100};
constexpr char TECLAS[] = "123A456B789C*0#D";

// The keys the decoder hands out for `senal` (fractions of full scale), fed
// block by block (`msBloque`) as the cycle feeds it, through the capture's
// own fold of 16-bit blocks.
std::string Decodificar(const std::vector<double> &senal, int frecuencia, int bits, int msBloque = 50)
{
   DecodificadorDtmf d;
   PrepararDecodificadorDtmf(&d, frecuencia);
   std::vector<unsigned char> datos = Muestras(senal, bits);
   int paso = bits / 8;
   int muestrasBloque = frecuencia * msBloque / 1000;
   bitsSample = bits;
   tamBuffer = muestrasBloque * paso;
   std::string teclas;
   std::vector<unsigned char> bloque((size_t)tamBuffer);
   for (size_t k = 0; (k + 1) * tamBuffer <= datos.size(); k++) {
      std::copy(datos.begin() + (long)(k * tamBuffer), datos.begin() + (long)((k + 1) * tamBuffer), bloque.begin());
      bufferSonido = bloque.data();
      CalcularMedia();
      char tecla = AlimentarDecodificadorDtmf(&d, bufferSonido, muestrasBloque, paso);
      if (tecla != 0)
         teclas += tecla;
   }
   bufferSonido = NULL;
   return teclas;
}

size_t Muestra(double ms, int frecuencia)
{
   return (size_t)std::lround(ms * frecuencia / 1000.0);
}

// Silence, `p` for `ms`, silence: the key `msAntes` from the start.
std::vector<double> UnaPulsacion(const Pulsacion &p, double ms, double msAntes, int frecuencia)
{
   std::vector<double> senal(Muestra(msAntes + ms + 300.0, frecuencia), 0.0);
   SumarDtmf(&senal, p, frecuencia, Muestra(msAntes, frecuencia), Muestra(msAntes + ms, frecuencia));
   return senal;
}

std::string Nombre(const char *caso, char tecla, int frecuencia, int bits)
{
   return std::string(caso) + " '" + tecla + "' " + std::to_string(frecuencia) + " Hz " + std::to_string(bits) +
          " bits";
}

// A key at the edges of the tolerances: its tones' frequencies (as factors
// of the nominal ones), its twist, its level and how long it lasts.
struct Caso {
   const char *nombre;
   double factorFila;
   double factorColumna;
   double giroDb;
   double amplitud;
   double ms;
   bool tomada;
};

const Caso casos[] = {
   {"nominal", 1.0, 1.0, 0.0, 0.2, 40, true},
   {"fila_mas_1.5", 1.015, 1.0, 0.0, 0.2, 40, true},
   {"fila_menos_1.5", 0.985, 1.0, 0.0, 0.2, 40, true},
   {"columna_mas_1.5", 1.0, 1.015, 0.0, 0.2, 40, true},
   {"columna_menos_1.5", 1.0, 0.985, 0.0, 0.2, 40, true},
   {"ambas_mas_1.5", 1.015, 1.015, 0.0, 0.2, 40, true},
   {"ambas_menos_1.5", 0.985, 0.985, 0.0, 0.2, 40, true},
   {"giro_directo_8", 1.0, 1.0, 8.0, 0.2, 40, true},
   {"giro_inverso_4", 1.0, 1.0, -4.0, 0.2, 40, true},
   {"giro_directo_8_y_1.5", 0.985, 1.015, 8.0, 0.2, 40, true},
   {"giro_inverso_4_y_1.5", 1.015, 0.985, -4.0, 0.2, 40, true},
   {"debil_-30_dBFS", 1.0, 1.0, 0.0, 0.032, 40, true},
   {"fila_mas_3.5", 1.035, 1.0, 0.0, 0.2, 500, false},
   {"fila_menos_3.5", 0.965, 1.0, 0.0, 0.2, 500, false},
   {"columna_mas_3.5", 1.0, 1.035, 0.0, 0.2, 500, false},
   {"columna_menos_3.5", 1.0, 0.965, 0.0, 0.2, 500, false},
   {"fila_mas_6", 1.06, 1.0, 0.0, 0.2, 500, false},
   {"columna_mas_6", 1.0, 1.06, -2.0, 0.2, 500, false},
   {"giro_directo_12", 1.0, 1.0, 12.0, 0.15, 500, false},
   {"giro_inverso_8", 1.0, 1.0, -8.0, 0.2, 500, false},
   {"debil_-48_dBFS", 1.0, 1.0, 0.0, 0.004, 500, false},
};

// Every key at the tolerances' edges, at every rate and both widths: those
// within them taken once, 40 ms long; those beyond them refused however
// long they last.
TEST(DecodificadorDtmf, TablaDeTolerancias)
{
   for (const Caso &c : casos)
      for (char tecla : std::string(TECLAS))
         for (int frecuencia : RATES)
            for (int bits : {8, 16}) {
               SCOPED_TRACE(Nombre(c.nombre, tecla, frecuencia, bits));
               Pulsacion p;
               p.tecla = tecla;
               p.amplitud = c.amplitud;
               p.giroDb = c.giroDb;
               p.factorFila = c.factorFila;
               p.factorColumna = c.factorColumna;
               std::string teclas = Decodificar(UnaPulsacion(p, c.ms, 100.0, frecuencia), frecuencia, bits);
               EXPECT_EQ(teclas, c.tomada ? std::string(1, tecla) : std::string());
            }
}

// The generated twists are what the table says, as an independent DFT reads
// them from the folded capture.
TEST(DecodificadorDtmf, ElGiroGeneradoEsElDeLaTabla)
{
   for (double giro : {8.0, -4.0, 12.0, -8.0})
      for (int bits : {8, 16}) {
         int frecuencia = 8000;
         Pulsacion p;
         p.tecla = 'D';
         p.giroDb = giro;
         p.amplitud = 0.15;
         std::vector<double> senal(Muestra(500, frecuencia), 0.0);
         SumarDtmf(&senal, p, frecuencia, 0, senal.size());
         std::vector<unsigned char> datos = Muestras(senal, bits);
         double fila = AmplitudEn(datos, bits, 0, senal.size(), 941.0, frecuencia);
         double columna = AmplitudEn(datos, bits, 0, senal.size(), 1633.0, frecuencia);
         EXPECT_NEAR(20.0 * std::log10(columna / fila), giro, 0.3) << giro << " dB " << bits << " bits";
      }
}

// Keys and gaps of given lengths (ms): the first key, a gap, the second.
struct Serie {
   const char *nombre;
   char primera;
   double msPrimera;
   double msPausa;
   char segunda;  // 0: none
   double msSegunda;
   const char *oidas;
};

const Serie series[] = {
   {"dos_iguales_40_40", '5', 40, 40, '5', 40, "55"},
   {"dos_distintas_40_40", '1', 40, 40, '#', 40, "1#"},
   {"corta_20", '7', 20, 0, 0, 0, ""},
   {"corta_23", '7', 23, 0, 0, 0, ""},
   {"larga_2_s", '0', 2000, 0, 0, 0, "0"},
   {"pausa_corta_15_iguales", '9', 40, 15, '9', 40, "9"},
   {"pausa_corta_15_distintas", '9', 40, 15, 'C', 40, "9"},
   {"larga_con_cortes_de_10", 'B', 300, 10, 'B', 300, "B"},
};

// Keys and gaps at the edges of their timing, at every rate and both
// widths, each placed at several points of the decoder's frames.
TEST(DecodificadorDtmf, TablaDeDuraciones)
{
   for (const Serie &s : series)
      for (int frecuencia : RATES)
         for (int bits : {8, 16})
            for (double msAntes : {100.0, 101.7, 103.1, 104.9, 106.3}) {
               SCOPED_TRACE(Nombre(s.nombre, s.primera, frecuencia, bits) + " " + std::to_string(msAntes));
               Pulsacion primera;
               primera.tecla = s.primera;
               std::vector<double> senal = UnaPulsacion(primera, s.msPrimera, msAntes, frecuencia);
               if (s.segunda != 0) {
                  Pulsacion segunda;
                  segunda.tecla = s.segunda;
                  double desde = msAntes + s.msPrimera + s.msPausa;
                  senal.resize(Muestra(desde + s.msSegunda + 300.0, frecuencia), 0.0);
                  SumarDtmf(&senal, segunda, frecuencia, Muestra(desde, frecuencia),
                            Muestra(desde + s.msSegunda, frecuencia));
               }
               EXPECT_EQ(Decodificar(senal, frecuencia, bits), s.oidas);
            }
}

// The sixteen keys, 40 ms each with 40 ms between them.
std::vector<double> Marcado(int frecuencia, double amplitud)
{
   std::vector<double> senal(Muestra(100.0 + 16 * 80.0 + 300.0, frecuencia), 0.0);
   for (int k = 0; k < 16; k++) {
      Pulsacion p;
      p.tecla = TECLAS[k];
      p.amplitud = amplitud;
      double desde = 100.0 + k * 80.0;
      SumarDtmf(&senal, p, frecuencia, Muestra(desde, frecuencia), Muestra(desde + 40.0, frecuencia));
   }
   return senal;
}

// Dialled at the fastest the tolerances allow, the keys come out in order,
// whatever the size of the blocks the decoder is fed: down to a sample, up to
// all of it at once (the keys a block holds beyond its first are handed out
// by the calls after it, with or without samples).
TEST(DecodificadorDtmf, MarcadoRapidoEnBloquesDeCualquierTamano)
{
   for (int frecuencia : RATES) {
      std::vector<double> senal = Marcado(frecuencia, 0.2);
      EXPECT_EQ(Decodificar(senal, frecuencia, 8), TECLAS) << frecuencia;
      std::vector<unsigned char> datos = Muestras(senal, 8);
      for (size_t tamano : {(size_t)1, (size_t)7, (size_t)333, (size_t)1500, datos.size()}) {
         DecodificadorDtmf d;
         PrepararDecodificadorDtmf(&d, frecuencia);
         std::string teclas;
         for (size_t desde = 0; desde < datos.size(); desde += tamano) {
            int n = (int)std::min(tamano, datos.size() - desde);
            for (char tecla = AlimentarDecodificadorDtmf(&d, datos.data() + desde, n, 1); tecla != 0;
                 tecla = AlimentarDecodificadorDtmf(&d, datos.data(), 0, 1))
               teclas += tecla;
         }
         EXPECT_EQ(teclas, TECLAS) << frecuencia << " Hz, blocks of " << tamano;
      }
   }
}

// Under white noise 12 dB below the keys (over the whole band of the rate)
// the fast dialling is still heard whole; the noise alone, at any level, is
// never a key.
TEST(DecodificadorDtmf, Ruido)
{
   const double AMPLITUD = 0.2;
   double potenciaTeclas = AMPLITUD * AMPLITUD;  // two tones of A^2 / 2
   for (int frecuencia : RATES)
      for (int bits : {8, 16}) {
         SCOPED_TRACE(std::to_string(frecuencia) + " Hz " + std::to_string(bits) + " bits");
         std::vector<double> senal = Marcado(frecuencia, AMPLITUD);
         SumarRuidoBlanco(&senal, std::sqrt(potenciaTeclas / std::pow(10.0, 12.0 / 10.0)), 7u);
         EXPECT_EQ(Decodificar(senal, frecuencia, bits), TECLAS);
         for (double rms : {0.01, 0.05, 0.2}) {
            std::vector<double> ruido((size_t)(20 * frecuencia), 0.0);
            SumarRuidoBlanco(&ruido, rms, 11u);
            EXPECT_EQ(Decodificar(ruido, frecuencia, bits), "") << rms;
         }
      }
}

// Minutes of speech-like and music-like audio, at every rate, loud and
// quiet: never a key.
TEST(DecodificadorDtmf, NiVozNiMusicaSonTeclas)
{
   for (int frecuencia : RATES) {
      std::vector<double> voz((size_t)(180 * frecuencia), 0.0);
      SumarVoz(&voz, 0.7, frecuencia, (uint32_t)frecuencia);
      std::vector<double> musica((size_t)(180 * frecuencia), 0.0);
      SumarMusica(&musica, 0.7, frecuencia, (uint32_t)frecuencia);
      for (int bits : {8, 16}) {
         EXPECT_EQ(Decodificar(voz, frecuencia, bits), "") << "voice " << frecuencia << " Hz " << bits << " bits";
         EXPECT_EQ(Decodificar(musica, frecuencia, bits), "") << "music " << frecuencia << " Hz " << bits << " bits";
      }
   }
}

}  // namespace
