// The courtesy tone: one short high beep at the end of each playback, two
// low ones after a reception cut at TX TOPE, after the identification and
// just before the release; nothing anywhere else, nothing when off.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_identificacion.h"
#include "comun/segundos.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/cortesia.h"
#include "engine/sonidos_identificacion.h"
#include "estacion_prueba.h"
#include "motor_prueba.h"
#include "tests/support/lector_morse.h"

namespace {

// Reads a sample's data as unsigned 16-bit values centred on 32768 and scales them to fractions of
// full scale: 0 gives -1.0, 32768 gives 0.0 and 65535 just under 1.0. It takes one value per unit
// of len, so the sample must be 16-bit mono.
std::vector<float> Muestras(const SAMPLE *muestra)
{
   const unsigned short *datos = (const unsigned short *)muestra->data;
   std::vector<float> x(muestra->len);
   for (unsigned long n = 0; n < muestra->len; n++)
      x[n] = (float)(((int)datos[n] - 32768) / 32768.0);
   return x;
}

// Read back as keyed tones: one beep of 120 ms at 1000 Hz; two of 500 Hz,
// 80 ms apart, after TX TOPE. At the output's rate, at the level of the
// Morse; none made when the tone is off.
TEST(TonosCortesia, UnPitidoODosGraves)
{
   RestablecerParametros();
   // With the tone off, creation still returns TRUE and leaves both pointers null: off is not a
   // failure.
   ASSERT_EQ(CrearTonosCortesia(22050), TRUE);
   EXPECT_EQ(sonidoCortesia, nullptr);
   EXPECT_EQ(sonidoCortesiaTope, nullptr);

   tonoCortesia = TRUE;
   ASSERT_EQ(CrearTonosCortesia(22050), TRUE);
   ASSERT_NE(sonidoCortesia, nullptr);
   ASSERT_NE(sonidoCortesiaTope, nullptr);
   EXPECT_EQ(sonidoCortesia->freq, 22050);
   e2e::LecturaMorse normal = e2e::LeerMorse(Muestras(sonidoCortesia), 22050);
   e2e::LecturaMorse tope = e2e::LeerMorse(Muestras(sonidoCortesiaTope), 22050);
   EXPECT_NEAR(normal.hz, 1000, 2);
   ASSERT_EQ(normal.marcas.size(), 1u);
   EXPECT_NEAR(normal.marcas[0], 120, 2);
   EXPECT_NEAR(tope.hz, 500, 1);
   ASSERT_EQ(tope.marcas.size(), 2u);
   EXPECT_NEAR(tope.marcas[0], 120, 2);
   EXPECT_NEAR(tope.marcas[1], 120, 2);
   EXPECT_NEAR(normal.pico, 0.891, 0.01);
   DestruirTonosCortesia();
   EXPECT_EQ(sonidoCortesia, nullptr);
   // Puts tonoCortesia back, a global that would otherwise stay on for the tests that follow.
   RestablecerParametros();
}

// The two levels lie either side of the threshold of 20 the test sets: 30 counts as a signal, 5 as
// quiet.
constexpr int ALTO = 30;
constexpr int BAJO = 5;

// One pass of the cycle: the value of the seconds counter and the level of the single block fed at
// it.
struct Paso {
   int segundo;
   int nivel;
};

struct Caso {
   const char *nombre;
   bool tono;
   bool conIndicativo;
   bool directo;
   std::vector<Paso> pasos;
   std::string ultimaTransmision;  // the events of the last pass
};

// Makes a failure show the case's name instead of the raw bytes of the struct.
void PrintTo(const Caso &caso, std::ostream *os)
{
   *os << caso.nombre;
}

// The quiet block at 12 comes 2 s after the loud one, which is parametroTxOff, so the reception
// ends there.
const std::vector<Paso> LLAMADA = {{10, ALTO}, {12, BAJO}};
// Still loud at 20, 10 s after the start: the reception is cut by parametroTxTope, not by silence.
const std::vector<Paso> TOPE = {{10, ALTO}, {20, ALTO}};
// Ends like the plain call, but at 61, past the one minute of minutosIdentificacion, so the
// identification follows the playback.
const std::vector<Paso> CON_IDENTIFICACION = {{59, ALTO}, {61, BAJO}};
// The call is over at 12; the quiet block at 42 completes the 30 s of silencioIdentificacion, and
// the last pass sends the identification alone.
const std::vector<Paso> CIERRE = {{10, ALTO}, {12, BAJO}, {42, BAJO}};

const Caso casos[] = {
   {"AlFinalDeLaReproduccion", true, false, false, LLAMADA,
    "V3 capt- RTS+ V4 voz:grabacion voz:cortesia V3 RTS- espera3 V1 capt+"},
   {"OtroTrasElTope", true, false, false, TOPE,
    "V2 capt- RTS+ V4 voz:grabacion voz:cortesia_tope V3 RTS- espera3 V1 capt+"},
   {"TrasLaIdentificacion", true, true, false, CON_IDENTIFICACION,
    "V3 capt- RTS+ V4 voz:grabacion linea voz:cw voz:cortesia V3 RTS- espera3 V1 capt+"},
   {"NoEnElCierre", true, true, false, CIERRE, "V1 capt- RTS+ V4 linea voz:cw V3 RTS- espera3 V1 capt+"},
   {"NoEnLlaveDirecta", true, false, true, LLAMADA, "V3 RTS-"},
   {"ApagadoNada", false, true, false, CON_IDENTIFICACION,
    "V3 capt- RTS+ V4 voz:grabacion linea voz:cw V3 RTS- espera3 V1 capt+"},
};

class Cortesia : public CicloPrueba, public ::testing::WithParamInterface<Caso> {
protected:
   void TearDown() override
   {
      // The sounds are globals, so they are released here rather than carried into the next case.
      DestruirTonosCortesia();
      DestruirSonidosIdentificacion();
      CicloPrueba::TearDown();
   }
};

TEST_P(Cortesia, Caso)
{
   const Caso &caso = GetParam();
   parametroUmbralRX = 20;
   parametroTxTope = 10;
   parametroTxOff = 2;
   parametroTXRX = 3;
   parametroRepe = caso.directo ? FALSE : TRUE;
   tonoCortesia = caso.tono ? TRUE : FALSE;
   strcpy(indicativo, caso.conIndicativo ? "EA4XYZ" : "");
   minutosIdentificacion = 1;
   silencioIdentificacion = 30;
   // Made after tonoCortesia is set, since that decides whether there are tones at all, and before
   // the naming below, which needs the pointers.
   ASSERT_EQ(CrearTonosCortesia(11025), TRUE);
   ASSERT_EQ(CrearSonidosIdentificacion(11025), TRUE);
   NombrarMuestra(sonidoCortesia, "cortesia");
   NombrarMuestra(sonidoCortesiaTope, "cortesia_tope");
   NombrarMuestra(sonidoMorse, "cw");
   Arrancar();
   std::string ultima;
   for (size_t k = 0; k < caso.pasos.size(); k++) {
      segundos = caso.pasos[k].segundo;
      bloquesPendientes.push_back(BloqueNivel(tamBuffer, caso.pasos[k].nivel, (int)k));
      PasoCiclo();
      // Overwritten on each pass, so only the last one is compared: in NoEnElCierre the playback
      // at 12 goes unchecked.
      ultima = TomarEventos();
   }
   EXPECT_EQ(ultima, caso.ultimaTransmision);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Tabla, Cortesia, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nombre); });

}  // namespace
