#include "display/consola.h"

#include <allegro.h>
#include <cstdio>
#include <ctime>

#include "comun/segundos.h"

int modoConsola = FALSE;
int consolaConFecha = FALSE;

constexpr const char *nombresEstado[] = {"recepcion", "espera", "sancion", "fin", "transmision"};

// The engine shows some pictures again on every block while nothing
// changes (standby after a hold-off); the terminal gets one line per change.
static int ultimoEstado = -1;

// stdout was closed on the other side (a pipe whose reader has gone): the
// repeater goes on without status lines.
static int salidaCerrada = FALSE;

void EscribirEstadoConsola(int n)
{
   if (n < 0 || n > 4 || n == ultimoEstado || salidaCerrada)
      return;
   ultimoEstado = n;
   if (consolaConFecha) {
      time_t reloj = time(NULL);
      struct tm partes;
      char fecha[32];
      localtime_r(&reloj, &partes);
      strftime(fecha, sizeof(fecha), "%Y-%m-%d %H:%M:%S ", &partes);
      fputs(fecha, stdout);
   }
   int ahora = segundos;
   printf("%d:%02d:%02d %s\n", ahora / 3600, (ahora / 60) % 60, ahora % 60, nombresEstado[n]);
   if (fflush(stdout) != 0)
      salidaCerrada = TRUE;
}

void EscribirLineaConsola(const char *texto)
{
   if (!modoConsola || salidaCerrada)
      return;
   if (consolaConFecha) {
      time_t reloj = time(NULL);
      struct tm partes;
      char fecha[32];
      localtime_r(&reloj, &partes);
      strftime(fecha, sizeof(fecha), "%Y-%m-%d %H:%M:%S ", &partes);
      fputs(fecha, stdout);
   }
   int ahora = segundos;
   printf("%d:%02d:%02d %s\n", ahora / 3600, (ahora / 60) % 60, ahora % 60, texto);
   if (fflush(stdout) != 0)
      salidaCerrada = TRUE;
}
