#include "comun/supervision.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "comun/parametros.h"
#include "comun/llave_transmisor.h"
#include "platform/aviso_systemd.h"
#include "platform/reloj.h"

// Room for the state, the count and the device's path.
constexpr int LARGO_ESTADO_SERVICIO = LARGO_DISPOSITIVO + 128;

static const char *estadoServicio = "arranque";
static int recepcionesServicio = 0;
static int transmisorApagadoServicio = FALSE;
// The status last sent, so that only a change is sent.
static char estadoEnviado[LARGO_ESTADO_SERVICIO] = "";

// systemd's watchdog period (0: none) and the last ping.
static long long msVigilancia = 0;
static long long ultimoPing = 0;
static int hayPing = FALSE;

void IniciarSupervision()
{
   msVigilancia = MsVigilanciaSystemd();
   hayPing = FALSE;
}

void LatidoServicio(long long ahora)
{
   if (msVigilancia <= 0 || (hayPing && ahora - ultimoPing < msVigilancia / 2))
      return;
   ultimoPing = ahora;
   hayPing = TRUE;
   AvisarSystemd("WATCHDOG=1");
}

// The PTT device's path, or "VOX".
static const char *DispositivoPtt()
{
   if (puerto_com >= 1 && puerto_com <= 4)
      return dispositivoCom[puerto_com - 1];
   if (puerto_com == PUERTO_CM108)
      return dispositivoCm108;
   return "VOX";
}

// The status as systemd shows it: "espera, recepciones: 3, PTT /dev/ttyS0
// abierto" ("... PTT /dev/ttyS0 sin abrir", "... PTT VOX"; ", transmisor
// apagado" after it while the transmitter is turned off over the air).
static void TextoEstadoServicio(char *texto, int largo)
{
   const char *apertura = "";
   if (puerto_com != PUERTO_VOX)
      apertura = PttAusente() ? " sin abrir" : " abierto";
   snprintf(texto, largo, "%s, recepciones: %d, PTT %s%s%s", estadoServicio, recepcionesServicio, DispositivoPtt(),
            apertura, transmisorApagadoServicio ? ", transmisor apagado" : "");
}

// "STATUS=" with the present state, after `antes` ("READY=1\n" or ""),
// when either is new.
static void EnviarEstado(const char *antes)
{
   char estado[LARGO_ESTADO_SERVICIO];
   TextoEstadoServicio(estado, sizeof estado);
   if (antes[0] == '\0' && strcmp(estado, estadoEnviado) == 0)
      return;
   snprintf(estadoEnviado, sizeof estadoEnviado, "%s", estado);
   char mensaje[LARGO_ESTADO_SERVICIO + 32];
   snprintf(mensaje, sizeof mensaje, "%sSTATUS=%s", antes, estado);
   AvisarSystemd(mensaje);
}

void ServicioListo()
{
   EnviarEstado("READY=1\n");
}

// With the monotonic clock's time in microseconds, which systemd asks of a
// reload's start.
void ServicioRecargando()
{
   struct timespec ahora = AhoraMonotono();
   char mensaje[64];
   snprintf(mensaje, sizeof mensaje, "RELOADING=1\nMONOTONIC_USEC=%lld",
            (long long)ahora.tv_sec * 1000000LL + ahora.tv_nsec / 1000);
   AvisarSystemd(mensaje);
}

void ServicioParando()
{
   AvisarSystemd("STOPPING=1");
}

void EstadoServicio(const char *estado)
{
   estadoServicio = estado;
   EnviarEstado("");
}

static void ImagenServicio(int n)
{
   EstadoServicio(NombreImagenEstado(n));
}

const SalidaEstado salidaServicio = {ImagenServicio, NULL};

void RecepcionesServicio(int recepciones)
{
   recepcionesServicio = recepciones;
}

void TransmisorServicio(int apagado)
{
   transmisorApagadoServicio = apagado;
   EnviarEstado("");
}

void RevisarServicio()
{
   EnviarEstado("");
}
