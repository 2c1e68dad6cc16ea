#include <gtest/gtest.h>

#include "platform/cola_captura.h"

namespace {

std::vector<uint8_t> Bloque(int n)
{
   return std::vector<uint8_t>(7, (uint8_t)n);
}

TEST(ColaCaptura, EntregaEnOrdenUnoPorLlamadaYCeroSiVacia)
{
   PrepararColaCaptura(7);
   std::vector<uint8_t> destino(7);
   EXPECT_EQ(0, SacarBloqueCaptura(destino.data()));
   for (int n = 1; n <= 3; n++)
      MeterBloqueCaptura(Bloque(n).data());
   for (int n = 1; n <= 3; n++) {
      EXPECT_EQ(7, SacarBloqueCaptura(destino.data()));
      EXPECT_EQ(Bloque(n), destino);
   }
   EXPECT_EQ(0, SacarBloqueCaptura(destino.data()));
}

TEST(ColaCaptura, LlenaTiraLosMasViejosYLosCuenta)
{
   PrepararColaCaptura(7);
   long long antes = BloquesPerdidosCaptura();
   int capacidad = CapacidadColaCaptura();
   for (int n = 0; n < capacidad + 5; n++)
      MeterBloqueCaptura(Bloque(n).data());
   EXPECT_EQ(5, BloquesPerdidosCaptura() - antes);
   EXPECT_EQ(capacidad, BloquesEnColaCaptura());
   std::vector<uint8_t> destino(7);
   ASSERT_EQ(7, SacarBloqueCaptura(destino.data()));
   EXPECT_EQ(Bloque(5), destino);
   VaciarColaCaptura();
   EXPECT_EQ(0, SacarBloqueCaptura(destino.data()));
}

}  // namespace
