#include "comun/puerto_serie.h"

#include <allegro.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "comun/guardian.h"

int ficheroSerie = -1;

constexpr const char *dispositivosSerie[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

// The port is keyed from the main thread and released by the watchdog from
// its own: everything below, ficheroSerie included, is under cerrojoPuerto.
// Nothing is written to stderr while it is held, so a stalled stderr never
// keeps the watchdog from the port.
static pthread_mutex_t cerrojoPuerto = PTHREAD_MUTEX_INITIALIZER;
// The device opened, kept to reopen it when it goes away.
static const char *dispositivoAbierto = NULL;
// The device went away (unplugged, its driver gone): closed, and opened
// again before the next keying request.
static int puertoPerdido = FALSE;
// A keying request failed and no request has worked since: the operator
// has been told once.
static int llaveFallando = FALSE;

// What a request has to tell the operator, gathered under the lock and
// written after it.
struct Aviso {
   char texto[256];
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

// No O_NOCTTY would let a session leader take the line as its controlling
// terminal, and a carrier drop would then hang the program up.
static int AbrirDispositivo(const char *dispositivo)
{
   return open(dispositivo, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// COM1..COM4.
void InicializaPuertoSerie(int puerto)
{
   if (puerto < 1 || puerto > 4)
      return;
   const char *dispositivo = dispositivosSerie[puerto - 1];
   pthread_mutex_lock(&cerrojoPuerto);
   puertoPerdido = FALSE;
   llaveFallando = FALSE;
   ficheroSerie = AbrirDispositivo(dispositivo);
   int error = errno;
   int abierto = ficheroSerie != -1;
   if (abierto)
      dispositivoAbierto = dispositivo;
   pthread_mutex_unlock(&cerrojoPuerto);
   if (!abierto)
      fprintf(stderr, "No se puede abrir %s: %s\n", dispositivo, strerror(error));
}

int PuertoAbierto()
{
   pthread_mutex_lock(&cerrojoPuerto);
   int abierto = ficheroSerie != -1;
   pthread_mutex_unlock(&cerrojoPuerto);
   return abierto;
}

static int CambiarRts(int llave)
{
   int bits = TIOCM_RTS;
   return ioctl(ficheroSerie, (llave == TRUE) ? TIOCMBIS : TIOCMBIC, &bits);
}

// The errors of a device that is no longer there.
static int DispositivoDesaparecido(int error)
{
   return error == EIO || error == ENXIO || error == ENODEV;
}

static void FalloLlave(int llave, int error, Aviso *aviso)
{
   if (!llaveFallando)
      Anotar(aviso, "Fallo al %s RTS en %s: %s\n", (llave == TRUE) ? "subir" : "bajar", dispositivoAbierto,
             strerror(error));
   llaveFallando = TRUE;
   if (DispositivoDesaparecido(error)) {
      close(ficheroSerie);
      ficheroSerie = -1;
      puertoPerdido = TRUE;
   }
}

static void LlaveFunciona(Aviso *aviso)
{
   if (llaveFallando)
      Anotar(aviso, "RTS de nuevo bajo control en %s\n", dispositivoAbierto);
   llaveFallando = FALSE;
}

// A device that came back may come up with RTS raised: it is lowered at
// once, whatever is asked next.
static void ReabrirPuerto(Aviso *aviso)
{
   ficheroSerie = AbrirDispositivo(dispositivoAbierto);
   if (ficheroSerie == -1)
      return;
   puertoPerdido = FALSE;
   if (CambiarRts(FALSE) == -1)
      FalloLlave(FALSE, errno, aviso);
}

// Carries out a request on the port, reopening it first when it went away.
// TRUE when the request reached the line.
static int PedirRts(int llave, Aviso *aviso)
{
   if (puertoPerdido)
      ReabrirPuerto(aviso);
   if (ficheroSerie == -1)
      return FALSE;
   if (CambiarRts(llave) == -1) {
      FalloLlave(llave, errno, aviso);
      return FALSE;
   }
   LlaveFunciona(aviso);
   return TRUE;
}

// Only exactly TRUE keys the transmitter; any other value releases it. A
// request is a heartbeat of the main thread; the watchdog watches from the
// moment RTS is asked up on an open port (even when the request failed: the
// line's state is then unknown).
void PuertoSerie(int puerto, int llave)
{
   if (puerto == PUERTO_VOX)
      return;
   Latido("llave del transmisor");
   Aviso aviso = {};
   pthread_mutex_lock(&cerrojoPuerto);
   PedirRts(llave, &aviso);
   GuardianLlave(llave == TRUE && (ficheroSerie != -1 || puertoPerdido));
   pthread_mutex_unlock(&cerrojoPuerto);
   Decir(aviso);
}

int SoltarRtsVencido(const char **dispositivo)
{
   Aviso aviso = {};
   pthread_mutex_lock(&cerrojoPuerto);
   *dispositivo = dispositivoAbierto;
   int resultado = GUARDIAN_NADA;
   if (GuardianVencido()) {
      resultado = PedirRts(FALSE, &aviso) ? GUARDIAN_SOLTADO : GUARDIAN_FALLO;
      if (resultado == GUARDIAN_SOLTADO)
         GuardianLlave(FALSE);
   }
   pthread_mutex_unlock(&cerrojoPuerto);
   Decir(aviso);
   return resultado;
}

void EliminarPuertoSerie()
{
   pthread_mutex_lock(&cerrojoPuerto);
   if (ficheroSerie != -1)
      close(ficheroSerie);
   pthread_mutex_unlock(&cerrojoPuerto);
}
