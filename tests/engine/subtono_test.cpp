#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_cos.h"
#include "comun/parametros_ctcss.h"
#include "comun/segundos.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "senal_ctcss.h"

namespace {

constexpr int FRECUENCIA = 11025;  // MotorPrueba's capture: 551-sample blocks, 50 ms
constexpr double TONO = 0.06;
constexpr double HABLA = 0.5;

// What the station hears: speech-like audio for `segundosHabla` s with a
// tone of `hz` (0: none) for its first `segundosTono` s, then quiet.
struct Caso {
   const char *nombre;
   int decimas;  // ctcss_hz; 0 none
   double hz;
   double segundosTono;
   double segundosHabla;
   bool recepcion;
   int segundoFin;  // the reception's end by the seconds counter
   std::vector<std::string> lineas;
};

const Caso casos[] = {
   {"TonoBajoLaVoz",
    885,
    88.5,
    3.0,
    3.0,
    true,
    4,
    {"subtono 88.5 Hz: abre la recepcion", "subtono 88.5 Hz perdido: cierra la recepcion"}},
   {"TonoMedioPorCientoAlto",
    1655,
    165.5 * 1.005,
    3.0,
    3.0,
    true,
    4,
    {"subtono 165.5 Hz: abre la recepcion", "subtono 165.5 Hz perdido: cierra la recepcion"}},
   {"VozSinTono", 885, 0.0, 0.0, 3.0, false, 0, {}},
   {"TonoVecino", 885, 91.5, 3.0, 3.0, false, 0, {}},
   {"TonoVecinoCercano", 1655, 167.9, 3.0, 3.0, false, 0, {}},
   // The tone goes at 2 s, the speech goes on: the reception ends as for
   // silence, UMBRAL TX OFF (2 s) after the tone.
   {"TonoQueSeVa",
    885,
    88.5,
    2.0,
    6.0,
    true,
    4,
    {"subtono 88.5 Hz: abre la recepcion", "subtono 88.5 Hz perdido: cierra la recepcion"}},
   // No tone squelch: the level alone, from the first block.
   {"SinSubtono", 0, 0.0, 0.0, 3.0, true, 4, {}},
};

void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

class Subtono : public CicloPrueba, public ::testing::WithParamInterface<std::tuple<Caso, int>> {
protected:
   std::vector<unsigned char> entrada;  // what was captured, as the capture hands it out
   int segundoFin = -1;
   int segundoPortadora = 0;  // the DCD line says carrier from this second on

   void SetUp() override
   {
      CicloPrueba::SetUp();
      parametroUmbralRX = 8;
      parametroTxTope = 30;
      parametroTxOff = 2;
      parametroTXRX = 1;
      parametroLogTX = TRUE;
      parametroLogRAW = TRUE;
   }

   void TearDown() override
   {
      CicloPrueba::TearDown();
      ctcssDecimas = 0;
      lineaCos = COS_NO;
      bitsSample = 8;
   }

   // The audio, then 4 s of quiet, a block a pass, 20 a second.
   void Pasar(const Caso &caso, int bits)
   {
      std::vector<double> senal((size_t)(FRECUENCIA * (caso.segundosHabla + 4.0)), 0.0);
      std::vector<double> habla((size_t)(FRECUENCIA * caso.segundosHabla), 0.0);
      SumarHabla(&habla, HABLA, FRECUENCIA);
      std::copy(habla.begin(), habla.end(), senal.begin());
      if (caso.hz > 0)
         SumarTono(&senal, caso.hz, TONO, FRECUENCIA, 0, (size_t)(FRECUENCIA * caso.segundosTono));
      entrada = Muestras(senal, bits);
      for (int k = 0; (size_t)(k + 1) * tamBuffer <= entrada.size(); k++) {
         segundos = k / 20;
         lineasEstadoPrueba = (segundos >= segundoPortadora) ? TIOCM_CAR : 0;
         bloquesPendientes.emplace_back(entrada.begin() + (long)k * tamBuffer,
                                        entrada.begin() + (long)(k + 1) * tamBuffer);
         EXPECT_TRUE(PasoCiclo());
         if (TomarEventos().find("voz:grabacion") != std::string::npos)
            segundoFin = segundos;
      }
   }
};

// The first block of `datos` whose level is above UMBRAL RX (8), in bytes.
size_t PrimerBloqueAlto(const std::vector<unsigned char> &datos, int tam)
{
   for (size_t inicio = 0; inicio + (size_t)tam <= datos.size(); inicio += (size_t)tam) {
      long suma = 0;
      for (size_t i = inicio; i < inicio + (size_t)tam; i++)
         suma += std::abs((int)datos[i] - 128);
      if (suma / tam > 8)
         return inicio;
   }
   return datos.size();
}

// The capture's 16-bit fold: each sample's high byte in both of its bytes.
std::vector<unsigned char> Plegado(std::vector<unsigned char> datos, int bits)
{
   if (bits == 16)
      for (size_t i = 0; i + 1 < datos.size(); i += 2)
         datos[i] = datos[i + 1];
   return datos;
}

TEST_P(Subtono, Caso)
{
   const Caso &caso = std::get<0>(GetParam());
   int bits = std::get<1>(GetParam());
   bitsSample = bits;
   ctcssDecimas = caso.decimas;
   Arrancar();
   Pasar(caso, bits);

   std::vector<std::string> lineas;
   for (const LineaConsola &l : lineasConsola)
      lineas.push_back(l.texto);
   EXPECT_EQ(lineas, caso.lineas);
   std::string raw = LeerFichero("grabar.raw");
   if (!caso.recepcion) {
      EXPECT_EQ(segundoFin, -1);
      EXPECT_EQ(raw, "");
      return;
   }
   EXPECT_EQ(segundoFin, caso.segundoFin);
   // The blocks heard while the tone was being confirmed belong to the
   // reception: grabar.raw, as captured, and the recording both start with
   // the first block above the threshold.
   std::vector<unsigned char> plegado = Plegado(entrada, bits);
   std::vector<unsigned char> captado(plegado.begin() + (long)PrimerBloqueAlto(plegado, tamBuffer), plegado.end());
   ASSERT_GE(raw.size(), (size_t)tamBuffer);
   EXPECT_EQ(std::vector<unsigned char>(raw.begin(), raw.end()),
             std::vector<unsigned char>(captado.begin(), captado.begin() + (long)raw.size()));
   ASSERT_GE(grabacionReproducida.size(), raw.size());

   // The replay: the tone at least 20 dB down, the speech kept (within 1 dB).
   size_t desde = (size_t)FRECUENCIA / 2;
   size_t muestras = (size_t)FRECUENCIA;
   double tonoAntes = AmplitudEn(captado, bits, desde, muestras, caso.hz, FRECUENCIA);
   double tonoDespues = AmplitudEn(grabacionReproducida, bits, desde, muestras, caso.hz, FRECUENCIA);
   if (caso.decimas != 0)
      EXPECT_LE(tonoDespues, tonoAntes / 10.0) << tonoAntes;
   else
      EXPECT_EQ(grabacionReproducida,
                std::vector<unsigned char>(captado.begin(), captado.begin() + (long)grabacionReproducida.size()));
   double vozAntes = AmplitudEn(captado, bits, desde, muestras, 1230.0, FRECUENCIA);
   double vozDespues = AmplitudEn(grabacionReproducida, bits, desde, muestras, 1230.0, FRECUENCIA);
   EXPECT_NEAR(vozDespues / vozAntes, 1.0, 0.12);
}

// With the carrier line too, the line judges first and the tone squelch
// after it: the tone confirmed before the carrier came opens nothing, and
// the reception is the carrier's.
class SubtonoTrasPortadora : public Subtono {};

TEST_P(SubtonoTrasPortadora, Caso)
{
   const Caso &caso = std::get<0>(GetParam());
   int bits = std::get<1>(GetParam());
   bitsSample = bits;
   ctcssDecimas = caso.decimas;
   lineaCos = COS_DCD;
   segundoPortadora = 1;
   Arrancar();
   Pasar(caso, bits);

   std::vector<std::string> lineas;
   for (const LineaConsola &l : lineasConsola)
      lineas.push_back(l.texto);
   EXPECT_EQ(lineas, (std::vector<std::string>{"portadora en DCD: abre la recepcion",
                                               "subtono 88.5 Hz perdido: cierra la recepcion"}));
   EXPECT_EQ(segundoFin, caso.segundoFin);
}

INSTANTIATE_TEST_SUITE_P(Tabla, Subtono, ::testing::Combine(::testing::ValuesIn(casos), ::testing::Values(8, 16)),
                         [](const ::testing::TestParamInfo<std::tuple<Caso, int>> &info) {
                            return std::string(std::get<0>(info.param).nombre) + "_" +
                                   std::to_string(std::get<1>(info.param)) + "bits";
                         });

INSTANTIATE_TEST_SUITE_P(Tabla, SubtonoTrasPortadora,
                         ::testing::Combine(::testing::Values(casos[0]), ::testing::Values(8, 16)),
                         [](const ::testing::TestParamInfo<std::tuple<Caso, int>> &info) {
                            return std::to_string(std::get<1>(info.param)) + "bits";
                         });

}  // namespace
