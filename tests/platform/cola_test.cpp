#include <gtest/gtest.h>

#include <thread>

#include <allegro.h>

#include "platform/cola_captura.h"
#include "platform/despertador.h"
#include "platform/reloj.h"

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

// Blocks that come in together are queued under one hold: a lot larger than
// the queue keeps its newest blocks, in order, and counts the rest as lost.
TEST(ColaCaptura, UnLoteMayorQueLaColaGuardaLosUltimos)
{
   PrepararColaCaptura(7);
   int capacidad = CapacidadColaCaptura();
   std::vector<uint8_t> lote;
   for (int n = 0; n < capacidad + 10; n++) {
      std::vector<uint8_t> b = Bloque(n);
      lote.insert(lote.end(), b.begin(), b.end());
   }
   long long antes = BloquesPerdidosCaptura();
   testing::internal::CaptureStderr();
   MeterBloquesCaptura(lote.data(), capacidad + 10);
   EXPECT_EQ(10, BloquesPerdidosCaptura() - antes);
   std::vector<uint8_t> destino(7);
   for (int n = 10; n < capacidad + 10; n++) {
      ASSERT_EQ(7, SacarBloqueCaptura(destino.data()));
      EXPECT_EQ(Bloque(n), destino);
   }
   EXPECT_EQ(0, SacarBloqueCaptura(destino.data()));
   testing::internal::GetCapturedStderr();
}

// Reads until the queue is empty; the blocks read.
int Vaciar()
{
   std::vector<uint8_t> destino(7);
   int leidos = 0;
   while (SacarBloqueCaptura(destino.data()) != 0)
      leidos++;
   return leidos;
}

// A reader that falls behind by more than the queue loses blocks: once it
// has caught up (or the capture stops) the operator reads one line per
// episode with the blocks and seconds lost, and nothing while none is lost.
TEST(ColaCaptura, CadaEpisodioDePerdidasSeAvisaUnaVez)
{
   PrepararColaCaptura(7);
   int capacidad = CapacidadColaCaptura();
   testing::internal::CaptureStderr();
   for (int n = 0; n < capacidad; n++)
      MeterBloqueCaptura(Bloque(n).data());
   EXPECT_EQ(capacidad, Vaciar());
   std::string sinPerdidas = testing::internal::GetCapturedStderr();

   testing::internal::CaptureStderr();
   for (int n = 0; n < capacidad + 80; n++)
      MeterBloqueCaptura(Bloque(n).data());
   std::string durante = testing::internal::GetCapturedStderr();
   testing::internal::CaptureStderr();
   EXPECT_EQ(capacidad, Vaciar());
   EXPECT_EQ(0, Vaciar());
   std::string alPonerseAlDia = testing::internal::GetCapturedStderr();

   testing::internal::CaptureStderr();
   for (int n = 0; n < capacidad + 3; n++)
      MeterBloqueCaptura(Bloque(n).data());
   VaciarColaCaptura();
   std::string alParar = testing::internal::GetCapturedStderr();

   EXPECT_EQ("", sinPerdidas);
   EXPECT_EQ("", durante);
   EXPECT_EQ("Captura: se han perdido 80 bloques de sonido (4.0 s): el programa no los leyo a tiempo\n",
             alPonerseAlDia);
   EXPECT_EQ("Captura: se han perdido 3 bloques de sonido (0.1 s): el programa no los leyo a tiempo\n", alParar);
}

double MsDesde(struct timespec inicio)
{
   return DiferenciaNanos(inicio, AhoraMonotono()) / 1e6;
}

TEST(ColaCaptura, EsperarVuelveEnSeguidaConUnBloqueEnCola)
{
   PrepararColaCaptura(7);
   MeterBloqueCaptura(Bloque(1).data());
   struct timespec inicio = AhoraMonotono();
   EXPECT_EQ(1, EsperarBloqueCaptura(60000));
   EXPECT_LT(MsDesde(inicio), 1000);
}

// The wake-ups the blocks of the tests before gave are taken first: each
// queued block wakes the engine's sleep once.
void SinDespertaresPendientes()
{
   DormirHastaDespertar(despertadorCiclo, 0);
}

// The block comes from another thread a while after the wait began: the
// wait ends with it, long before its timeout.
TEST(ColaCaptura, EsperarVuelveAlLlegarUnBloque)
{
   PrepararColaCaptura(7);
   SinDespertaresPendientes();
   struct timespec inicio = AhoraMonotono();
   std::thread captura([] {
      DormirHasta(SumarNanos(AhoraMonotono(), 100000000));
      MeterBloqueCaptura(Bloque(2).data());
   });
   EXPECT_EQ(1, EsperarBloqueCaptura(60000));
   EXPECT_LT(MsDesde(inicio), 10000);
   captura.join();
   std::vector<uint8_t> destino(7);
   ASSERT_EQ(7, SacarBloqueCaptura(destino.data()));
   EXPECT_EQ(Bloque(2), destino);
}

TEST(ColaCaptura, EsperarSinBloqueVuelveTrasSuPlazo)
{
   PrepararColaCaptura(7);
   SinDespertaresPendientes();
   struct timespec inicio = AhoraMonotono();
   EXPECT_EQ(0, EsperarBloqueCaptura(30));
   EXPECT_GE(MsDesde(inicio), 30);
   EXPECT_LT(MsDesde(inicio), 10000);
}

// Whatever else wakes the engine's sleep (a key, an end request, the
// seconds counter) ends the wait too, with no block; the next one sleeps
// again.
TEST(ColaCaptura, EsperarVuelveEnSeguidaConOtroDespertar)
{
   PrepararColaCaptura(7);
   SinDespertaresPendientes();
   Despertar(despertadorCiclo);
   struct timespec inicio = AhoraMonotono();
   EXPECT_EQ(0, EsperarBloqueCaptura(60000));
   EXPECT_LT(MsDesde(inicio), 1000);
   EXPECT_EQ(FALSE, DormirHastaDespertar(despertadorCiclo, 0));
}

// Each block queued wakes the engine's sleep, a batch of blocks once.
TEST(ColaCaptura, CadaEntregaDespiertaAlCiclo)
{
   PrepararColaCaptura(7);
   SinDespertaresPendientes();
   MeterBloqueCaptura(Bloque(1).data());
   EXPECT_EQ(TRUE, DormirHastaDespertar(despertadorCiclo, 0));
   std::vector<uint8_t> lote(3 * 7, 4);
   MeterBloquesCaptura(lote.data(), 3);
   EXPECT_EQ(TRUE, DormirHastaDespertar(despertadorCiclo, 0));
   EXPECT_EQ(FALSE, DormirHastaDespertar(despertadorCiclo, 0));
   VaciarColaCaptura();
}

}  // namespace
