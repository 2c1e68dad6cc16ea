// pin_control in a station file: 4 to 8 digits read and applied, anything
// else refused with the file's own message, kept by --guardar-estacion.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstring>
#include <fstream>
#include <string>

#include "comun/parametros.h"
#include "comun/parametros_control.h"
#include "shell/claves_estacion.h"
#include "shell/leer_estacion.h"
#include "tests/shell/fichero_estacion_prueba.h"

namespace {

class ControlEstacion : public FicheroEstacionPrueba {};

TEST_F(ControlEstacion, SinClaveNoHayControl)
{
   // A leftover value, so the empty string below shows that RestablecerParametros really clears
   // it.
   strcpy(pinControl, "9999");
   RestablecerParametros();
   EXPECT_STREQ(pinControl, "");
   EstacionInicial(&estacion);
   ASSERT_TRUE(Leer("[estacion]\n")) << error;
   AplicarEstacion(&estacion);
   EXPECT_STREQ(pinControl, "");
}

TEST_F(ControlEstacion, PinesAdmitidos)
{
   // Four and eight digits are the two limits. The pin is compared as text, so leading zeros must
   // survive: read as a number, "00765" would come back as 765.
   for (const char *pin : {"1234", "0000", "12345678", "00765"}) {
      SCOPED_TRACE(pin);
      ASSERT_TRUE(Leer(std::string("[estacion]\npin_control = ") + pin + "\n")) << error;
      AplicarEstacion(&estacion);
      EXPECT_STREQ(pinControl, pin);
   }
}

TEST_F(ControlEstacion, ValoresRechazados)
{
   // Three and nine digits fall just outside the limits; the others each hold a character that is
   // not a digit. "12 34" and "#1234" must also be quoted whole in the message, neither cut at the
   // space nor taken as a comment.
   for (const char *valor : {"123", "123456789", "12a4", "12 34", "-1234", "1234*", "#1234", "ABCD"}) {
      SCOPED_TRACE(valor);
      ASSERT_FALSE(Leer(std::string("[estacion]\npin_control = ") + valor + "\n"));
      EXPECT_NE(std::string(error).find(std::string("pin_control = \"") + valor +
                                        "\" no es un valor permitido; valores permitidos: de 4 a 8 cifras"),
                std::string::npos)
         << error;
   }
   // A key with nothing after the equals sign gets its own message, not the one for a wrong value.
   ASSERT_FALSE(Leer("[estacion]\npin_control =\n"));
   EXPECT_NE(std::string(error).find("la clave pin_control no tiene valor"), std::string::npos) << error;
}

// --guardar-estacion keeps the key as written.
TEST_F(ControlEstacion, GuardarLaConserva)
{
   const std::string propias = "[estacion]\npin_control = 4711\n";
   ASSERT_NO_FATAL_FAILURE(GuardarYLeer(propias));
   // Searching backwards from position 0 can match only at the very start, so the saved file must
   // begin with these lines unchanged.
   EXPECT_EQ(Texto().rfind(propias, 0), 0u) << Texto();
   EXPECT_STREQ(estacion.pinControl, "4711");
}

}  // namespace
