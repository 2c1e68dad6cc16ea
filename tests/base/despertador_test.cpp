#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "base/despertador.h"

namespace {

using Reloj = std::chrono::steady_clock;

double MsDesde(Reloj::time_point inicio)
{
   return std::chrono::duration<double, std::milli>(Reloj::now() - inicio).count();
}

// Wake-ups given while nobody sleeps are kept: the next sleep ends at once
// and takes them all, and the one after sleeps its whole time.
TEST(Despertador, LoDadoAntesTerminaElSuenoSiguienteEnSeguidaYSeTomaDeUnaVez)
{
   int despertador = CrearDespertador();
   ASSERT_GE(despertador, 0);
   for (int i = 0; i < 3; i++)
      Despertar(despertador);
   Reloj::time_point inicio = Reloj::now();
   EXPECT_EQ(TRUE, DormirHastaDespertar(despertador, 60000));
   EXPECT_LT(MsDesde(inicio), 1000);
   inicio = Reloj::now();
   EXPECT_EQ(FALSE, DormirHastaDespertar(despertador, 30));
   EXPECT_GE(MsDesde(inicio), 30);
}

TEST(Despertador, CeroMilisegundosSoloTomaLoDado)
{
   int despertador = CrearDespertador();
   EXPECT_EQ(FALSE, DormirHastaDespertar(despertador, 0));
   Despertar(despertador);
   EXPECT_EQ(TRUE, DormirHastaDespertar(despertador, 0));
   EXPECT_EQ(FALSE, DormirHastaDespertar(despertador, 0));
}

// Two despertadores do not wake each other.
TEST(Despertador, CadaUnoDespiertaSoloSuSueno)
{
   int uno = CrearDespertador();
   int otro = CrearDespertador();
   Despertar(uno);
   EXPECT_EQ(FALSE, DormirHastaDespertar(otro, 0));
   EXPECT_EQ(TRUE, DormirHastaDespertar(uno, 0));
}

int despertadorSenal = -1;

void ManejadorQueDespierta(int)
{
   Despertar(despertadorSenal);
}

// From a signal handler, as the end requests give it, and errno as it was
// even when the write fails.
TEST(Despertador, DesdeUnManejadorDeSenalYSinTocarErrno)
{
   despertadorSenal = CrearDespertador();
   struct sigaction accion = {};
   struct sigaction antes;
   accion.sa_handler = ManejadorQueDespierta;
   sigemptyset(&accion.sa_mask);
   sigaction(SIGUSR1, &accion, &antes);
   raise(SIGUSR1);
   sigaction(SIGUSR1, &antes, NULL);
   EXPECT_EQ(TRUE, DormirHastaDespertar(despertadorSenal, 0));

   errno = EDOM;
   Despertar(-1);
   EXPECT_EQ(EDOM, errno);
}

}  // namespace
