#include "comun/llave_transmisor.h"

#include <allegro.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <pthread.h>

#include "comun/guardian.h"
#include "comun/llave.h"
#include "comun/parametros.h"
#include "platform/diario.h"

// PUERTO TX VOX: the transmitter keys itself, and no request does anything.
// The main thread's alone: it opens the key and asks for every keying.
static int llaveVox = FALSE;

// The device is keyed from the main thread and released by the watchdog
// from its own: everything below, ficheroLlave included, is under
// cerrojoLlave. Nothing is written to stderr while it is held, so a stalled
// stderr never keeps the watchdog from the device.
static pthread_mutex_t cerrojoLlave = PTHREAD_MUTEX_INITIALIZER;
// The kind of the device chosen, and its path, kept to open it again while
// it is not open (empty: none chosen, or closed for good).
static TipoLlave tipoLlave = {};
static char dispositivoLlave[LARGO_DISPOSITIVO] = "";
// The open device's descriptor, or -1.
static int ficheroLlave = -1;
// The device went away while open (unplugged, its driver gone): closed,
// its line's state unknown until it is opened again.
static int puertoPerdido = FALSE;
// A keying request failed and no request has worked since: the operator
// has been told once.
static int llaveFallando = FALSE;
// The device did not open and the operator has been told; it has not
// opened since.
static int aperturaFallando = FALSE;
// Reading the device's modem-status lines failed and no read has worked
// since: the operator has been told once.
static int lecturaFallando = FALSE;
// Why the device is not open: the reason of its last failed open, or of the
// request that found it gone.
static const char *motivoAusencia = "";
// Released for a stop of the process, not continued yet: keying requests
// wait on finParada.
static int parando = FALSE;
static pthread_cond_t finParada = PTHREAD_COND_INITIALIZER;

// What a request has to tell the operator, gathered under the lock and
// written after it: up to three lines naming the device (opened at last,
// a failing request, its recovery).
struct Aviso {
   char texto[3 * (LARGO_DISPOSITIVO + 128)];
};

[[gnu::format(printf, 2, 3)]] static void Anotar(Aviso *aviso, const char *formato, ...)
{
   size_t usado = strlen(aviso->texto);
   va_list argumentos;
   va_start(argumentos, formato);
   vsnprintf(aviso->texto + usado, sizeof aviso->texto - usado, formato, argumentos);
   va_end(argumentos);
}

static void Decir(const Aviso &aviso)
{
   if (aviso.texto[0] != '\0')
      fputs(aviso.texto, stderr);
}

// The kind and the device of `puerto`; FALSE when it has none (VOX).
static int ElegirLlave(int puerto, TipoLlave *tipo, const char **dispositivo)
{
   if (puerto >= 1 && puerto <= 4) {
      *tipo = LlaveSerie(lineaPtt, pttInvertido);
      *dispositivo = dispositivoCom[puerto - 1];
      return TRUE;
   }
   if (puerto == PUERTO_CM108) {
      *tipo = LlaveCm108(gpioCm108, pttInvertido);
      *dispositivo = dispositivoCm108;
      return TRUE;
   }
   return FALSE;
}

// Why the device did not open, as the operator reads it.
static const char *MotivoApertura(int error)
{
   if (error == EBUSY)
      return "en uso por otro programa";
   if (error == ENOTTY)
      return "no es una linea serie";
   return strerror(error);
}

// The first failed open of an absence is told; none after a failing keying
// request, which told it already (a device that went away).
static void FalloApertura(int error, Aviso *aviso)
{
   motivoAusencia = MotivoApertura(error);
   if (aperturaFallando || llaveFallando)
      return;
   Anotar(aviso, "%sNo se puede abrir %s: %s; se transmite sin PTT y se reintenta cada %d s\n",
          PrefijoDiario(PRIORIDAD_AVISO), dispositivoLlave, MotivoApertura(error), SEGUNDOS_REINTENTO_PTT);
   aperturaFallando = TRUE;
}

void AbrirLlave()
{
   TipoLlave tipo;
   const char *dispositivo;
   llaveVox = puerto_com == PUERTO_VOX;
   if (!ElegirLlave(puerto_com, &tipo, &dispositivo))
      return;
   Aviso aviso = {};
   pthread_mutex_lock(&cerrojoLlave);
   tipoLlave = tipo;
   snprintf(dispositivoLlave, sizeof dispositivoLlave, "%s", dispositivo);
   puertoPerdido = FALSE;
   llaveFallando = FALSE;
   aperturaFallando = FALSE;
   lecturaFallando = FALSE;
   ficheroLlave = tipoLlave.abrir(tipoLlave, dispositivoLlave);
   if (ficheroLlave == -1)
      FalloApertura(errno, &aviso);
   pthread_mutex_unlock(&cerrojoLlave);
   Decir(aviso);
}

int LlaveAbierta()
{
   pthread_mutex_lock(&cerrojoLlave);
   int abierta = ficheroLlave != -1;
   pthread_mutex_unlock(&cerrojoLlave);
   return abierta;
}

int PttAusente()
{
   pthread_mutex_lock(&cerrojoLlave);
   int ausente = dispositivoLlave[0] != '\0' && ficheroLlave == -1;
   pthread_mutex_unlock(&cerrojoLlave);
   return ausente;
}

void MotivoPttAusente(char *texto, size_t largo)
{
   pthread_mutex_lock(&cerrojoLlave);
   int ausente = dispositivoLlave[0] != '\0' && ficheroLlave == -1;
   snprintf(texto, largo, "%s", ausente ? motivoAusencia : "");
   pthread_mutex_unlock(&cerrojoLlave);
}

static int CambiarLlave(int llave)
{
   if (llave == TRUE)
      return tipoLlave.llavear(tipoLlave, ficheroLlave);
   return tipoLlave.soltar(tipoLlave, ficheroLlave);
}

// TRUE when the request raises the line: keying does, releasing lowers it,
// the other way round on a line that keys low.
static int SubeLinea(int llave)
{
   return (llave == TRUE) != (tipoLlave.invertida != FALSE);
}

static const char *Verbo(int llave)
{
   return SubeLinea(llave) ? "subir" : "bajar";
}

// The errors of a device that is no longer there.
static int DispositivoDesaparecido(int error)
{
   return error == EIO || error == ENXIO || error == ENODEV;
}

// The descriptor is forgotten before it is closed: the release that a
// signal runs (SoltarAlTerminar) must never write to a number the system
// may already have given to another file.
static void CerrarDispositivo()
{
   int fichero = ficheroLlave;
   ficheroLlave = -1;
   tipoLlave.cerrar(fichero);
}

static void FalloLlave(int llave, int error, Aviso *aviso)
{
   if (!llaveFallando)
      Anotar(aviso, "%sFallo al %s %s en %s: %s\n", PrefijoDiario(PRIORIDAD_AVISO), Verbo(llave), tipoLlave.linea,
             dispositivoLlave, strerror(error));
   llaveFallando = TRUE;
   if (DispositivoDesaparecido(error)) {
      CerrarDispositivo();
      puertoPerdido = TRUE;
      motivoAusencia = strerror(error);
   }
}

static void LlaveFunciona(Aviso *aviso)
{
   if (llaveFallando)
      Anotar(aviso, "%s de nuevo bajo control en %s\n", tipoLlave.linea, dispositivoLlave);
   llaveFallando = FALSE;
}

// The device chosen and not open (it did not open, or went away) is opened
// again. One that opens may come up keyed: it is released at once,
// whatever is asked next.
static void AbrirSiFalta(Aviso *aviso)
{
   if (ficheroLlave != -1 || dispositivoLlave[0] == '\0')
      return;
   int fichero = tipoLlave.abrir(tipoLlave, dispositivoLlave);
   if (fichero == -1) {
      FalloApertura(errno, aviso);
      return;
   }
   ficheroLlave = fichero;
   puertoPerdido = FALSE;
   if (aperturaFallando)
      Anotar(aviso, "Ya se puede abrir %s: %s bajo control\n", dispositivoLlave, tipoLlave.linea);
   aperturaFallando = FALSE;
   if (CambiarLlave(FALSE) == -1)
      FalloLlave(FALSE, errno, aviso);
   else
      LlaveFunciona(aviso);
}

// Carries out a request on the device, opening it first when it is not
// open. TRUE when the request reached the line.
static int PedirLlave(int llave, Aviso *aviso)
{
   AbrirSiFalta(aviso);
   if (ficheroLlave == -1)
      return FALSE;
   if (CambiarLlave(llave) == -1) {
      FalloLlave(llave, errno, aviso);
      return FALSE;
   }
   LlaveFunciona(aviso);
   return TRUE;
}

// Only exactly TRUE keys the transmitter; any other value releases it. A
// request is a heartbeat of the main thread; the watchdog watches from the
// moment a keying is asked of an open device (even when the request failed:
// the line's state is then unknown). Between a release for a stop and the
// continue, a request waits (the process is about to stop, or stopped).
void Llavear(int llave)
{
   if (llaveVox)
      return;
   Latido("llave del transmisor");
   Aviso aviso = {};
   pthread_mutex_lock(&cerrojoLlave);
   while (parando)
      pthread_cond_wait(&finParada, &cerrojoLlave);
   PedirLlave(llave, &aviso);
   GuardianLlave(llave == TRUE && (ficheroLlave != -1 || puertoPerdido));
   pthread_mutex_unlock(&cerrojoLlave);
   Decir(aviso);
}

static void FalloLectura(int error, Aviso *aviso)
{
   if (!lecturaFallando)
      Anotar(aviso, "%sFallo al leer las lineas de estado de %s: %s; sin portadora mientras falle\n",
             PrefijoDiario(PRIORIDAD_AVISO), dispositivoLlave, strerror(error));
   lecturaFallando = TRUE;
   if (DispositivoDesaparecido(error)) {
      CerrarDispositivo();
      puertoPerdido = TRUE;
      motivoAusencia = strerror(error);
   }
}

int LineasEstadoPtt()
{
   Aviso aviso = {};
   int lineas = -1;
   pthread_mutex_lock(&cerrojoLlave);
   if (ficheroLlave != -1 && tipoLlave.leerLineas != NULL) {
      if (tipoLlave.leerLineas(ficheroLlave, &lineas) == -1) {
         FalloLectura(errno, &aviso);
         lineas = -1;
      } else if (lecturaFallando) {
         Anotar(&aviso, "Lineas de estado de %s de nuevo legibles\n", dispositivoLlave);
         lecturaFallando = FALSE;
      }
   }
   pthread_mutex_unlock(&cerrojoLlave);
   Decir(aviso);
   return lineas;
}

void ReabrirLlave()
{
   if (llaveVox)
      return;
   Aviso aviso = {};
   pthread_mutex_lock(&cerrojoLlave);
   AbrirSiFalta(&aviso);
   pthread_mutex_unlock(&cerrojoLlave);
   Decir(aviso);
}

// What a release did, for the watchdog's report: "RTS bajado en /dev/ttyS0"
// or "no se pudo bajar RTS en /dev/ttyS0" (subido, subir on a line that
// keys low).
static void DescribirSuelta(int soltado, char *hecho, size_t largo)
{
   if (soltado)
      snprintf(hecho, largo, "%s %s en %s", tipoLlave.linea, SubeLinea(FALSE) ? "subido" : "bajado", dispositivoLlave);
   else
      snprintf(hecho, largo, "no se pudo %s %s en %s", Verbo(FALSE), tipoLlave.linea, dispositivoLlave);
}

int SoltarLlaveVencida(char *hecho, size_t largo)
{
   Aviso aviso = {};
   pthread_mutex_lock(&cerrojoLlave);
   int resultado = GUARDIAN_NADA;
   if (GuardianVencido()) {
      resultado = PedirLlave(FALSE, &aviso) ? GUARDIAN_SOLTADO : GUARDIAN_FALLO;
      if (resultado == GUARDIAN_SOLTADO)
         GuardianLlave(FALSE);
   }
   DescribirSuelta(resultado != GUARDIAN_FALLO, hecho, largo);
   pthread_mutex_unlock(&cerrojoLlave);
   Decir(aviso);
   return resultado;
}

int SoltarParaParada(char *hecho, size_t largo)
{
   Aviso aviso = {};
   pthread_mutex_lock(&cerrojoLlave);
   parando = TRUE;
   int soltado = PedirLlave(FALSE, &aviso);
   if (soltado)
      GuardianLlave(FALSE);
   DescribirSuelta(soltado, hecho, largo);
   pthread_mutex_unlock(&cerrojoLlave);
   Decir(aviso);
   return soltado ? GUARDIAN_SOLTADO : GUARDIAN_FALLO;
}

void ReanudarTrasParada()
{
   pthread_mutex_lock(&cerrojoLlave);
   parando = FALSE;
   pthread_cond_broadcast(&finParada);
   pthread_mutex_unlock(&cerrojoLlave);
}

void SoltarAlTerminar()
{
   int error = errno;
   int fichero = ficheroLlave;
   if (fichero != -1)
      tipoLlave.soltar(tipoLlave, fichero);
   errno = error;
}

void CerrarLlave()
{
   pthread_mutex_lock(&cerrojoLlave);
   if (ficheroLlave != -1)
      CerrarDispositivo();
   dispositivoLlave[0] = '\0';
   pthread_mutex_unlock(&cerrojoLlave);
   llaveVox = FALSE;
}
