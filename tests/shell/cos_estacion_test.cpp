// The receiver's carrier line in a station file (cos, cos_invertido): each
// line read and applied on a serial PTT, refused with PUERTO TX VOX or CM108
// and for any other value, kept by --guardar-estacion.
#include <gtest/gtest.h>

#include <allegro.h>

#include <fstream>
#include <string>

#include "comun/parametros.h"
#include "comun/parametros_cos.h"
#include "shell/claves_estacion.h"
#include "shell/leer_estacion.h"
#include "tests/shell/fichero_estacion_prueba.h"

namespace {

class CosEstacion : public FicheroEstacionPrueba {};

// No key: no line, not inverted.
TEST_F(CosEstacion, SinClaveNoHayLinea)
{
   ASSERT_TRUE(Leer("[estacion]\npuerto_tx = COM1\n")) << error;
   AplicarEstacion(&estacion);
   EXPECT_EQ(lineaCos, COS_NO);
   EXPECT_EQ(cosInvertido, FALSE);
}

// Each line on each serial port, plain and inverted.
TEST_F(CosEstacion, CadaLineaEnCadaPuertoSerie)
{
   const struct {
      const char *valor;
      int linea;
   } lineas[] = {{"no", COS_NO}, {"CTS", COS_CTS}, {"DCD", COS_DCD}, {"DSR", COS_DSR}};
   for (const char *puerto : {"COM1", "COM4"})
      for (const auto &l : lineas)
         for (const char *invertido : {"si", "no"}) {
            SCOPED_TRACE(std::string(puerto) + " " + l.valor + " " + invertido);
            ASSERT_TRUE(Leer(std::string("[estacion]\npuerto_tx = ") + puerto + "\ncos = " + l.valor +
                             "\ncos_invertido = " + invertido + "\n"))
               << error;
            AplicarEstacion(&estacion);
            EXPECT_EQ(lineaCos, l.linea);
            EXPECT_EQ(cosInvertido, std::string(invertido) == "si" ? TRUE : FALSE);
         }
}

// Anything else, and a line with no serial PTT to read it on.
TEST_F(CosEstacion, ValoresRechazados)
{
   const struct {
      const char *texto;
      const char *dice;
   } casos[] = {
      {"puerto_tx = COM1\ncos = dcd\n",
       "cos = \"dcd\" no es un valor permitido; valores permitidos: no, CTS, DCD, DSR"},
      {"puerto_tx = COM1\ncos = CD\n", "cos = \"CD\" no es un valor permitido; valores permitidos: no, CTS, DCD, DSR"},
      {"puerto_tx = COM1\ncos = si\n", "cos = \"si\" no es un valor permitido; valores permitidos: no, CTS, DCD, DSR"},
      {"puerto_tx = COM1\ncos =\n", "la clave cos no tiene valor; valores permitidos: no, CTS, DCD, DSR"},
      {"puerto_tx = COM1\ncos = DCD\ncos_invertido = 1\n",
       "cos_invertido = \"1\" no es un valor permitido; valores permitidos: si, no"},
      {"puerto_tx = VOX\ncos = DCD\n",
       "cos = \"DCD\" se lee en la linea serie del PTT: necesita puerto_tx = COM1, COM2, COM3 o COM4, no VOX"},
      {"puerto_tx = CM108\ncos = CTS\ncos_invertido = si\n",
       "cos = \"CTS\" se lee en la linea serie del PTT: necesita puerto_tx = COM1, COM2, COM3 o COM4, no CM108"},
   };
   for (const auto &c : casos) {
      SCOPED_TRACE(c.texto);
      ASSERT_FALSE(Leer(std::string("[estacion]\n") + c.texto));
      EXPECT_EQ(std::string(error), std::string("Fichero de estacion \"") + ruta + "\": " + c.dice);
   }
   for (const char *puerto : {"VOX", "CM108"}) {
      ASSERT_TRUE(Leer(std::string("[estacion]\npuerto_tx = ") + puerto + "\ncos = no\ncos_invertido = si\n")) << error;
   }
}

// --guardar-estacion keeps the keys as written.
TEST_F(CosEstacion, GuardarLaConserva)
{
   const std::string propias = "[estacion]\npuerto_tx = COM2\ncos = DSR\ncos_invertido = si\n";
   ASSERT_NO_FATAL_FAILURE(GuardarYLeer(propias));
   EXPECT_EQ(estacion.lineaCos, COS_DSR);
   EXPECT_EQ(estacion.cosInvertido, TRUE);
   EXPECT_NE(Texto().find("cos = DSR\n"), std::string::npos) << Texto();
}

}  // namespace
