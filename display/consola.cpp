#include "display/consola.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "comun/llave_transmisor.h"
#include "comun/segundos.h"

int modoConsola = FALSE;
int consolaConFecha = FALSE;

// The engine shows some pictures again on every block while nothing
// changes (standby after a hold-off); the terminal gets one line per change.
static int ultimoEstado = -1;

// stdout was closed on the other side (a pipe whose reader has gone): the
// repeater goes on without status lines.
static int salidaCerrada = FALSE;

// A transmission while the PTT device is not open goes out unkeyed.
static const char *MarcaSinPtt(int n)
{
   return ((n == IMAGEN_ESTADO_TRANSMISION || n == IMAGEN_ESTADO_BALIZA) && PttAusente()) ? " sin PTT" : "";
}

// One line: the date in a station run, the counter's time, then `largo`
// characters of `texto`.
static void EscribirLinea(const char *texto, int largo)
{
   if (consolaConFecha) {
      time_t reloj = time(NULL);
      struct tm partes;
      char fecha[32];
      localtime_r(&reloj, &partes);
      strftime(fecha, sizeof(fecha), "%Y-%m-%d %H:%M:%S ", &partes);
      fputs(fecha, stdout);
   }
   int ahora = segundos;
   printf("%d:%02d:%02d %.*s\n", ahora / 3600, (ahora / 60) % 60, ahora % 60, largo, texto);
   if (fflush(stdout) != 0)
      salidaCerrada = TRUE;
}

void EscribirEstadoConsola(int n)
{
   if (n < 0 || n > IMAGEN_ESTADO_BALIZA || n == ultimoEstado || salidaCerrada)
      return;
   ultimoEstado = n;
   char texto[32];
   snprintf(texto, sizeof(texto), "%s%s", NombreImagenEstado(n), MarcaSinPtt(n));
   EscribirLinea(texto, (int)strlen(texto));
}

const SalidaEstado salidaConsola = {EscribirEstadoConsola, NULL};

void EscribirFinConsola(const char *motivo)
{
   if (!modoConsola || salidaCerrada)
      return;
   char linea[512];
   snprintf(linea, sizeof(linea), "terminado: %s", motivo);
   EscribirLinea(linea, (int)strcspn(linea, "\n"));
}

void EscribirLineaConsola(const char *texto)
{
   if (!modoConsola || salidaCerrada)
      return;
   EscribirLinea(texto, (int)strlen(texto));
}
