// The console status lines of the start with arguments, and of a station
// run (the wall clock's date and time before each: the clock is the test's,
// through --wrap=time).
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "comun/segundos.h"
#include "display/consola.h"
#include "tests/support/envoltura.h"

ENVOLTURA(time);

namespace {

// The wall clock the lines read; 0: the system's.
time_t relojPrueba = 0;

}  // namespace

extern "C" time_t __wrap_time(time_t *t) noexcept
{
   if (relojPrueba == 0)
      return __real_time(t);
   if (t != nullptr)
      *t = relojPrueba;
   return relojPrueba;
}

namespace {

TEST(Consola, UnaLineaPorCambioDeEstadoConLaHoraDelContador)
{
   struct Caso {
      int segundos;
      int estado;
      const char *linea;
   };
   const Caso casos[] = {
      {0, 1, "0:00:00 espera\n"},
      {65, 0, "0:01:05 recepcion\n"},
      {3599, 2, "0:59:59 sancion\n"},
      {3600, 3, "1:00:00 fin\n"},
      {36061, 4, "10:01:01 transmision\n"},
      {36062, 4, ""},
      {36063, 1, "10:01:03 espera\n"},
      {36064, 1, ""},
      {36065, IMAGEN_ESTADO_BALIZA, "10:01:05 baliza\n"},
      {36066, IMAGEN_ESTADO_BALIZA, ""},
      {36067, 1, "10:01:07 espera\n"},
   };
   for (const Caso &c : casos) {
      segundos = c.segundos;
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(c.estado);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.linea);
   }
   for (int fuera : {-1, 6}) {  // no line: nothing, and no change
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(fuera);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << fuera;
   }
   testing::internal::CaptureStdout();
   EscribirEstadoConsola(1);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The run's last line says why it ended; a motive of several lines (a
// fatal error's message) gives its first. Outside console mode, nothing.
TEST(Consola, LaUltimaLineaDiceComoTermino)
{
   struct Caso {
      int consola;
      const char *motivo;
      const char *linea;
   };
   const Caso casos[] = {
      {TRUE, "SIGTERM", "0:00:08 terminado: SIGTERM\n"},
      {TRUE, "Enter", "0:00:08 terminado: Enter\n"},
      {TRUE, "error: No se puede instalar para grabar\nCierre la aplicacion que usa el canal de sonido\n",
       "0:00:08 terminado: error: No se puede instalar para grabar\n"},
      {FALSE, "SIGTERM", ""},
   };
   segundos = 8;
   for (const Caso &c : casos) {
      modoConsola = c.consola;
      testing::internal::CaptureStdout();
      EscribirFinConsola(c.motivo);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.linea);
   }
   modoConsola = FALSE;
}

// A station run: the local date and time, then the line as before.
TEST(Consola, EnUnaEstacionCadaLineaLlevaFechaYHora)
{
   setenv("TZ", "UTC", 1);
   tzset();
   consolaConFecha = TRUE;
   struct Caso {
      time_t reloj;
      int segundos;
      int estado;
      const char *linea;
   };
   const Caso casos[] = {
      {1797365488, 0, 3, "2026-12-15 20:11:28 0:00:00 fin\n"},
      {1797365489, 1, 3, ""},
      {1797430000, 64512, 0, "2026-12-16 14:06:40 17:55:12 recepcion\n"},
      {1798761599, 1396111, 2, "2026-12-31 23:59:59 387:48:31 sancion\n"},
   };
   for (const Caso &c : casos) {
      relojPrueba = c.reloj;
      segundos = c.segundos;
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(c.estado);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.linea);
   }
   modoConsola = TRUE;
   testing::internal::CaptureStdout();
   EscribirFinConsola("SIGTERM");
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "2026-12-31 23:59:59 387:48:31 terminado: SIGTERM\n");
   modoConsola = FALSE;
   relojPrueba = 0;
   consolaConFecha = FALSE;
}

// While the PTT device chosen is not open, a transmission goes out unkeyed
// and its line says so; the other pictures key nothing and keep their text.
// With the device closed for good (or VOX) there is nothing to miss.
TEST(Consola, UnaTransmisionOBalizaSinDispositivoDePttLoDice)
{
   RestablecerParametros();
   snprintf(dispositivoCom[0], LARGO_DISPOSITIVO, "/nonexistent/brisalto/ttyUSB0");
   testing::internal::CaptureStderr();
   puerto_com = 1;
   AbrirLlave();
   testing::internal::GetCapturedStderr();
   struct Caso {
      int estado;
      bool cerrar;  // CerrarLlave before the line
      const char *linea;
   };
   const Caso casos[] = {
      {4, false, "0:00:07 transmision sin PTT\n"},
      {1, false, "0:00:07 espera\n"},
      {IMAGEN_ESTADO_BALIZA, false, "0:00:07 baliza sin PTT\n"},
      {0, false, "0:00:07 recepcion\n"},
      {3, false, "0:00:07 fin\n"},
      {4, true, "0:00:07 transmision\n"},
   };
   segundos = 7;
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.estado);
      if (c.cerrar)
         CerrarLlave();
      testing::internal::CaptureStdout();
      EscribirEstadoConsola(c.estado);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.linea);
   }
}

}  // namespace
