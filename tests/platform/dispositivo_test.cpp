// The capture thread on a fake device that disappears and comes back.
#include <gtest/gtest.h>
#include <string.h>
#include <time.h>

#include <atomic>

#include "platform/cola_captura.h"
#include "platform/dispositivo.h"
#include "tests/platform/apoyo.h"

namespace {

std::atomic<int> aperturas(0);
std::atomic<int> bloquesLeidos(0);
std::atomic<int> perderTras(0);  // blocks before the device fails

std::atomic<int> rechazarAperturas(0);  // openings refused before one works

int AbrirFalso(int, int, int, std::string *motivo)
{
   aperturas++;
   if (rechazarAperturas.load() == 0)
      return 0;
   rechazarAperturas--;
   if (motivo != NULL)
      *motivo = "FALSO: no se puede abrir falso para grabar: Device or resource busy";
   return -1;
}

int LeerFalso(void *bloque, int frames)
{
   if (aperturas.load() == 1 && bloquesLeidos.load() >= perderTras.load())
      return DISPOSITIVO_PERDIDO;
   struct timespec espera = {0, 50000000};
   nanosleep(&espera, NULL);
   memset(bloque, 1 + bloquesLeidos++ % 100, (size_t)frames);
   return DISPOSITIVO_ESPERO;
}

void CerrarFalso()
{
}

constexpr OperacionesEntrada falso = {"FALSO", AbrirFalso, LeerFalso, CerrarFalso};

TEST(HiloCaptura, DispositivoPerdidoDaSilencioAlRitmoYSeRecupera)
{
   perderTras = 3;
   testing::internal::CaptureStderr();
   int tam = ArrancarEntrada(&falso, 8000, 8, 0, NULL);
   ASSERT_EQ(400, tam);
   std::vector<uint8_t> bloque((size_t)tam);
   int datosAntes = 0;
   int silencios = 0;
   int datosDespues = 0;
   double inicio = AhoraSegundos();
   double primerSilencio = 0;
   double ultimoSilencio = 0;
   while (AhoraSegundos() - inicio < SEGUNDOS_REINTENTO + 1.0) {
      if (SacarBloqueCaptura(bloque.data()) == 0) {
         struct timespec espera = {0, 2000000};
         nanosleep(&espera, NULL);
         continue;
      }
      if (bloque[0] == 0x80 && bloque[tam - 1] == 0x80) {
         if (silencios++ == 0)
            primerSilencio = AhoraSegundos();
         ultimoSilencio = AhoraSegundos();
      } else if (silencios == 0) {
         datosAntes++;
      } else {
         datosDespues++;
      }
   }
   PararEntrada();
   std::string avisos = testing::internal::GetCapturedStderr();
   EXPECT_EQ(3, datosAntes);
   EXPECT_GT(datosDespues, 5);
   EXPECT_EQ(2, aperturas.load());
   // Silent blocks at the block rate (20 per second) while the device is away.
   double ritmo = (silencios - 1) / (ultimoSilencio - primerSilencio);
   EXPECT_NEAR(20.0, ritmo, 1.0);
   EXPECT_NEAR(SEGUNDOS_REINTENTO * 20, silencios, 4);
   EXPECT_EQ("FALSO: captura de sonido perdida; se reintenta cada 3 s\nFALSO: captura de sonido recuperada\n", avisos);
   EXPECT_EQ(0, SacarBloqueCaptura(bloque.data()));
}

// A device that does not open when the capture starts: at the first start
// after the install (a reason asked for) it is refused with the reason and
// nothing runs; at a later start it is a device lost: silence at once, one
// line on stderr, and the device again at the next retry.
TEST(HiloCaptura, DispositivoQueNoAbreAlArrancar)
{
   aperturas = 0;
   bloquesLeidos = 0;
   perderTras = 1000;
   rechazarAperturas = 1;
   std::string motivo;
   EXPECT_EQ(0, ArrancarEntrada(&falso, 8000, 8, 0, &motivo));
   EXPECT_EQ("FALSO: no se puede abrir falso para grabar: Device or resource busy", motivo);
   std::vector<uint8_t> bloque(400);
   EXPECT_EQ(0, SacarBloqueCaptura(bloque.data()));
   PararEntrada();

   aperturas = 0;
   rechazarAperturas = 1;
   testing::internal::CaptureStderr();
   ASSERT_EQ(400, ArrancarEntrada(&falso, 8000, 8, 0, NULL));
   int silencios = 0;
   bool datos = false;
   double limite = AhoraSegundos() + SEGUNDOS_REINTENTO + 1.0;
   while (!datos && AhoraSegundos() < limite) {
      if (SacarBloqueCaptura(bloque.data()) == 0) {
         struct timespec espera = {0, 2000000};
         nanosleep(&espera, NULL);
      } else if (bloque[0] == 0x80) {
         silencios++;
      } else {
         datos = true;
      }
   }
   PararEntrada();
   EXPECT_TRUE(datos);
   EXPECT_GT(silencios, 0);
   EXPECT_EQ(2, aperturas.load());
   EXPECT_EQ("FALSO: captura de sonido perdida; se reintenta cada 3 s\nFALSO: captura de sonido recuperada\n",
             testing::internal::GetCapturedStderr());
}

}  // namespace
