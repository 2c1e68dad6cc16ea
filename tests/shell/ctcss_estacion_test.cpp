// The CTCSS keys in a station file (the tone squelch's, the tone sent and
// its level): every standard tone read and applied, anything else refused
// with the file's own message, kept by --guardar-estacion.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "comun/parametros.h"
#include "comun/parametros_ctcss.h"
#include "shell/claves_estacion.h"
#include "shell/leer_estacion.h"
#include "tests/shell/fichero_estacion_prueba.h"

namespace {

class CtcssEstacion : public FicheroEstacionPrueba {};

// No key: no tone heard or sent; the level at 10 %.
TEST_F(CtcssEstacion, SinClaveNoHaySubtono)
{
   ASSERT_TRUE(Leer("[estacion]\n")) << error;
   AplicarEstacion(&estacion);
   EXPECT_EQ(ctcssDecimas, 0);
   EXPECT_EQ(ctcssTxDecimas, 0);
   EXPECT_EQ(ctcssTxNivel, 10);
}

// Each of the 50 tones, as the standard's list writes it.
TEST_F(CtcssEstacion, CadaTonoNormalizado)
{
   EXPECT_EQ(tonosCtcss[0], 670);
   EXPECT_EQ(tonosCtcss[TONOS_CTCSS - 1], 2541);
   for (int k = 0; k < TONOS_CTCSS; k++) {
      char texto[16];
      TextoTonoCtcss(tonosCtcss[k], texto, sizeof(texto));
      SCOPED_TRACE(texto);
      if (k > 0) {
         EXPECT_GT(tonosCtcss[k], tonosCtcss[k - 1]);
      }
      ASSERT_TRUE(Leer(std::string("[estacion]\nctcss_hz = ") + texto + "\nctcss_tx_hz = " + texto + "\n")) << error;
      AplicarEstacion(&estacion);
      EXPECT_EQ(ctcssDecimas, tonosCtcss[k]);
      EXPECT_EQ(ctcssTxDecimas, tonosCtcss[k]);
   }
}

// Anything but a standard tone written as its list writes it.
TEST_F(CtcssEstacion, ValoresRechazados)
{
   for (const char *clave : {"ctcss_hz", "ctcss_tx_hz"})
      for (const char *valor : {"67", "67.00", "88.4", "88,5", "0", "66.9", "254.2", "150.0", "-"}) {
         SCOPED_TRACE(std::string(clave) + " " + valor);
         ASSERT_FALSE(Leer(std::string("[estacion]\n") + clave + " = " + valor + "\n"));
         std::string dice = error;
         EXPECT_NE(dice.find("no es un valor permitido; valores permitidos: un tono CTCSS de la lista: 67.0, 69.3, "),
                   std::string::npos)
            << dice;
         EXPECT_NE(dice.find(", 250.3, 254.1"), std::string::npos) << dice;
      }
   for (const char *valor : {"0", "31", "10%", "5.5"}) {
      SCOPED_TRACE(valor);
      ASSERT_FALSE(Leer(std::string("[estacion]\nctcss_tx_nivel = ") + valor + "\n"));
      EXPECT_NE(std::string(error).find("valores permitidos: un numero entero de por ciento de 1 a 30"),
                std::string::npos)
         << error;
   }
   for (int nivel : {1, 30}) {
      ASSERT_TRUE(Leer("[estacion]\nctcss_tx_nivel = " + std::to_string(nivel) + "\n")) << error;
      AplicarEstacion(&estacion);
      EXPECT_EQ(ctcssTxNivel, nivel);
   }
   ASSERT_FALSE(Leer("[estacion]\nctcss_hz =\n"));
   EXPECT_NE(std::string(error).find("la clave ctcss_hz no tiene valor"), std::string::npos) << error;
}

// --guardar-estacion keeps the keys as written.
TEST_F(CtcssEstacion, GuardarLaConserva)
{
   const std::string propias = "[estacion]\nctcss_hz = 165.5\nctcss_tx_hz = 67.0\nctcss_tx_nivel = 15\n";
   ASSERT_NO_FATAL_FAILURE(GuardarYLeer(propias));
   EXPECT_EQ(Texto().rfind(propias, 0), 0u) << Texto();
   EXPECT_EQ(estacion.ctcssDecimas, 1655);
   EXPECT_EQ(estacion.ctcssTxDecimas, 670);
   EXPECT_EQ(estacion.ctcssTxNivel, 15);
}

}  // namespace
