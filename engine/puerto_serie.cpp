#include "engine/puerto_serie.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

int ficheroSerie = -1;

static const int PUERTO_VOX = 5;

static const char *const dispositivosSerie[] = {
   "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"
};

// COM1..COM4. No O_NOCTTY would let a session leader take the line as its
// controlling terminal, and a carrier drop would then hang the program up.
void InicializaPuertoSerie(int puerto)
{
   if (puerto < 1 || puerto > 4)
      return;
   const char *dispositivo = dispositivosSerie[puerto - 1];
   ficheroSerie = open(dispositivo, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (ficheroSerie == -1)
      fprintf(stderr, "No se puede abrir %s: %s\n", dispositivo, strerror(errno));
}

// Only exactly TRUE keys the transmitter; any other value releases it.
void PuertoSerie(int puerto, int llave)
{
   if (puerto == PUERTO_VOX || ficheroSerie == -1)
      return;
   int bits = TIOCM_RTS;
   ioctl(ficheroSerie, (llave == TRUE) ? TIOCMBIS : TIOCMBIC, &bits);
}

void EliminarPuertoSerie()
{
   if (ficheroSerie != -1)
      close(ficheroSerie);
}
