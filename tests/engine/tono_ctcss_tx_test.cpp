/*
 * Checks the tone sent under a transmission, first as a sample in memory and then on the air. The
 * sample test measures amplitude, length and the loop's join at several rates. The fixture creates
 * the tone, records through a position hook whether it is sounding, and lets each test run one
 * kind of transmission, whose events are then compared. The parameters are globals, so they must
 * be set before the tone is created and restored afterwards.
 */
#include <allegro.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_ctcss.h"
#include "comun/parametros_identificacion.h"
#include "comun/segundos.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/reproduccion.h"
#include "engine/sonidos_identificacion.h"
#include "engine/tono_ctcss_tx.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "senal_ctcss.h"

namespace {

// The looped sample: the tone at its level, a whole number of periods, no
// jump where the loop starts again.
TEST(TonoCtcssTxMuestra, TonoNivelYBucleSinSalto)
{
   // decimas is the tone in tenths of a hertz and nivel a percentage of full scale: 885 is 88.5 Hz
   // and 10 is an amplitude of 0.1.
   struct Caso {
      int decimas;
      int frecuencia;
      int nivel;
   };
   const Caso casos[] = {{670, 44100, 10}, {885, 22050, 1}, {1655, 8000, 30}, {2541, 11025, 10}, {1679, 48000, 5}};
   for (const Caso &c : casos) {
      SCOPED_TRACE(std::to_string(c.decimas) + " " + std::to_string(c.frecuencia));
      RestablecerParametros();
      ctcssTxDecimas = c.decimas;
      ctcssTxNivel = c.nivel;
      ASSERT_TRUE(CrearTonoCtcssTx(c.frecuencia));
      ASSERT_NE(muestraTonoCtcssTx, nullptr);
      long largo = muestraTonoCtcssTx->len;
      EXPECT_EQ(muestraTonoCtcssTx->freq, c.frecuencia);
      EXPECT_EQ(muestraTonoCtcssTx->bits, 16);
      // The length holds a whole number of periods when len * decimas divides by ten times the
      // rate: at 22050 Hz, 14700 samples of 88.5 Hz are exactly 59 periods.
      EXPECT_EQ((largo * c.decimas) % (10L * c.frecuencia), 0);
      std::vector<unsigned char> datos((const unsigned char *)muestraTonoCtcssTx->data,
                                       (const unsigned char *)muestraTonoCtcssTx->data + 2 * largo);
      // Laying the data twice in a row puts the join inside what is measured.
      std::vector<unsigned char> dosVueltas = datos;
      dosVueltas.insert(dosVueltas.end(), datos.begin(), datos.end());
      double amplitud = AmplitudEn(dosVueltas, 16, 0, (size_t)(2 * largo), c.decimas / 10.0, c.frecuencia);
      EXPECT_NEAR(amplitud, c.nivel / 100.0, 0.002);
      // Across the join as within the sample.
      auto valor = [&](long n) { return (int)(datos[2 * n] | (datos[2 * n + 1] << 8)); };
      int mayorPaso = 0;
      for (long n = 1; n < largo; n++)
         mayorPaso = std::max(mayorPaso, std::abs(valor(n) - valor(n - 1)));
      EXPECT_LE(std::abs(valor(0) - valor(largo - 1)), mayorPaso);
      DestruirTonoCtcssTx();
   }
   // With the default parameters creation still reports success but leaves the pointer null, so
   // success alone does not mean there is a tone.
   RestablecerParametros();
   ASSERT_TRUE(CrearTonoCtcssTx(44100));
   EXPECT_EQ(muestraTonoCtcssTx, nullptr);
}

// Each kind of transmission: the tone's voice starts right after the keying,
// sounds under every voice polled while keyed and is gone after the release.
class TonoCtcssTx : public MotorPrueba {
protected:
   std::vector<bool> sonandoDurante;

   void SetUp() override
   {
      MotorPrueba::SetUp();
      ctcssTxDecimas = 1000;
      ASSERT_TRUE(CrearTonoCtcssTx(22050));
      NombrarMuestra(muestraTonoCtcssTx, "ctcss_tx");
      // Each position query notes whether the tone is sounding at that moment; -1 is Allegro's
      // answer for a voice that has finished.
      posicionVoz = [this](const SAMPLE *, int) {
         sonandoDurante.push_back(TonoCtcssTxSonando() != 0);
         return -1;
      };
      CargarVozDat(40);
   }
   void TearDown() override
   {
      DestruirTonoCtcssTx();
      DestruirSonidosIdentificacion();
      indicativo[0] = '\0';
      MotorPrueba::TearDown();
      RestablecerParametros();
   }
   void Comprobar(const std::string &eventos)
   {
      EXPECT_EQ(eventos.rfind("capt- RTS+ voz:ctcss_tx ", 0), 0u) << eventos;
      EXPECT_EQ(eventos.find("voz:ctcss_tx", 1), eventos.find("voz:ctcss_tx")) << eventos;
      // An empty record would let the loop below pass without having checked anything.
      EXPECT_FALSE(sonandoDurante.empty());
      for (bool sonando : sonandoDurante)
         EXPECT_TRUE(sonando);
      EXPECT_FALSE(TonoCtcssTxSonando());
   }
};

TEST_F(TonoCtcssTx, BajoLaReproduccion)
{
   Grabar(3);
   ReproducirGrabacion();
   Comprobar(TomarEventos());
}

TEST_F(TonoCtcssTx, BajoLaBaliza)
{
   EnviarBaliza();
   Comprobar(TomarEventos());
}

TEST_F(TonoCtcssTx, BajoLaIdentificacion)
{
   strcpy(indicativo, "EA4XYZ");
   ASSERT_TRUE(CrearSonidosIdentificacion(22050));
   EnviarIdentificacion();
   Comprobar(TomarEventos());
}

// Direct keying: from the reception's start to its release.
TEST_F(TonoCtcssTx, BajoLaLlaveDirecta)
{
   parametroRepe = FALSE;
   parametroUmbralRX = 20;
   parametroTxOff = 2;
   parametroLogTX = FALSE;
   parametroLogRAW = FALSE;
   ArrancarMotor();
   TomarEventos();
   bloquesPendientes.push_back(BloqueNivel(tamBuffer, 30, 0));
   PasoCiclo();
   EXPECT_EQ(TomarEventos(), "V0 RTS+ voz:ctcss_tx");
   EXPECT_TRUE(TonoCtcssTxSonando());
   // Three seconds is past the parametroTxOff of 2, and level 5 is below the threshold of 20, so
   // this step releases the keying and the tone with it.
   segundos = 3;
   bloquesPendientes.push_back(BloqueNivel(tamBuffer, 5, 1));
   PasoCiclo();
   EXPECT_EQ(TomarEventos(), "V3 RTS-");
   EXPECT_FALSE(TonoCtcssTxSonando());
}

// Without ctcss_tx_hz: no voice of its own.
TEST_F(TonoCtcssTx, SinClaveNada)
{
   // SetUp already made a tone, which has to go before the disabled setting can be tried.
   DestruirTonoCtcssTx();
   ctcssTxDecimas = 0;
   ASSERT_TRUE(CrearTonoCtcssTx(22050));
   Grabar(2);
   ReproducirGrabacion();
   EXPECT_EQ(TomarEventos(), "capt- RTS+ V4 voz:grabacion V3 RTS- espera1 V1 capt+");
}

}  // namespace
