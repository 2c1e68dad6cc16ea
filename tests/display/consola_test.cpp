// The console status lines of the start with arguments.
#include <gtest/gtest.h>

#include "comun/segundos.h"
#include "display/consola.h"

namespace {

TEST(Consola, UnaLineaPorCambioDeEstadoConLaHoraDelContador)
{
   struct Caso {
      int segundos;
      int estado;
      const char *linea;
   };
   const Caso casos[] = {
      {0, 1, "0:00:00 espera\n"},           {65, 0, "0:01:05 recepcion\n"},
      {3599, 2, "0:59:59 sancion\n"},       {3600, 3, "1:00:00 fin\n"},
      {36061, 4, "10:01:01 transmision\n"}, {36062, 4, ""},
      {36063, 1, "10:01:03 espera\n"},      {36064, 1, ""},
   };
   for (const Caso &c : casos) {
      segundos = c.segundos;
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(c.estado);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.linea);
   }
   for (int fuera : {-1, 5}) {  // no picture: nothing, and no change
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(fuera);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << fuera;
   }
   testing::internal::CaptureStdout();
   EscribirEstadoConsola(1);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
