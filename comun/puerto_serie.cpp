#include "comun/puerto_serie.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

int ficheroSerie = -1;

constexpr const char *dispositivosSerie[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

// The device opened, kept to reopen it when it goes away.
static const char *dispositivoAbierto = NULL;
// The device went away (unplugged, its driver gone): closed, and opened
// again before the next keying request.
static int puertoPerdido = FALSE;
// A keying request failed and no request has worked since: the operator
// has been told once.
static int llaveFallando = FALSE;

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
   puertoPerdido = FALSE;
   llaveFallando = FALSE;
   ficheroSerie = AbrirDispositivo(dispositivo);
   if (ficheroSerie == -1)
      fprintf(stderr, "No se puede abrir %s: %s\n", dispositivo, strerror(errno));
   else
      dispositivoAbierto = dispositivo;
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

static void FalloLlave(int llave, int error)
{
   if (!llaveFallando)
      fprintf(stderr, "Fallo al %s RTS en %s: %s\n", (llave == TRUE) ? "subir" : "bajar", dispositivoAbierto,
              strerror(error));
   llaveFallando = TRUE;
   if (DispositivoDesaparecido(error)) {
      close(ficheroSerie);
      ficheroSerie = -1;
      puertoPerdido = TRUE;
   }
}

static void LlaveFunciona()
{
   if (llaveFallando)
      fprintf(stderr, "RTS de nuevo bajo control en %s\n", dispositivoAbierto);
   llaveFallando = FALSE;
}

// A device that came back may come up with RTS raised: it is lowered at
// once, whatever is asked next.
static void ReabrirPuerto()
{
   ficheroSerie = AbrirDispositivo(dispositivoAbierto);
   if (ficheroSerie == -1)
      return;
   puertoPerdido = FALSE;
   if (CambiarRts(FALSE) == -1)
      FalloLlave(FALSE, errno);
}

// Only exactly TRUE keys the transmitter; any other value releases it.
void PuertoSerie(int puerto, int llave)
{
   if (puerto == PUERTO_VOX)
      return;
   if (puertoPerdido)
      ReabrirPuerto();
   if (ficheroSerie == -1)
      return;
   if (CambiarRts(llave) == -1)
      FalloLlave(llave, errno);
   else
      LlaveFunciona();
}

void EliminarPuertoSerie()
{
   if (ficheroSerie != -1)
      close(ficheroSerie);
}
