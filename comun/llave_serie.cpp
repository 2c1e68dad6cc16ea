// A serial line as the PTT device: the transmitter keyed on its RTS or DTR
// line, high or (inverted) low. No data is ever sent; the speed and framing
// are not touched.
#include "comun/llave.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "comun/parametros.h"

// Raises (TRUE) or lowers (FALSE) the modem lines `lineas` (TIOCM_* bits).
static int PonerLineas(int fichero, int lineas, int alto)
{
   return ioctl(fichero, alto ? TIOCMBIS : TIOCMBIC, &lineas);
}

// Linux lowers both lines when the device is closed (HUPCL), whoever closes
// it, the system at the program's end included; a line that keys low would
// then key the transmitter. Without HUPCL the lines stay as the program left
// them: released.
static int ConservarLineasAlCerrar(int fichero)
{
   struct termios ajustes;
   if (tcgetattr(fichero, &ajustes) == -1)
      return -1;
   if ((ajustes.c_cflag & HUPCL) == 0)
      return 0;
   ajustes.c_cflag &= ~HUPCL;
   return tcsetattr(fichero, TCSANOW, &ajustes);
}

// Only a serial line answers for its modem lines: a regular file, a pipe or
// a terminal without them fails with ENOTTY, and is refused here rather
// than at every keying. The line is then ours alone: any other program's
// open of it fails with EBUSY until we close it (TIOCEXCL; root is not kept
// out).
static int TomarLinea(int fichero)
{
   int lineas;
   if (ioctl(fichero, TIOCMGET, &lineas) == -1)
      return -1;
   return ioctl(fichero, TIOCEXCL);
}

// The released state at the open. RTS keying high is the line as it has
// always been used: only RTS is touched, and the keying lowers it right
// after the open. Any other choice puts both lines in the released state
// before anything else: the open has raised them both, and DTR up keys a
// DTR-keyed interface.
static int SoltarAlAbrir(const TipoLlave &tipo, int fichero)
{
   if (tipo.mascara == TIOCM_RTS && !tipo.invertida)
      return 0;
   if (PonerLineas(fichero, TIOCM_RTS | TIOCM_DTR, tipo.invertida) == -1)
      return -1;
   return tipo.invertida ? ConservarLineasAlCerrar(fichero) : 0;
}

// Without O_NOCTTY a session leader would take the line as its controlling
// terminal, and a carrier drop would then hang the program up. A line held
// by another program that took it as its own fails the open with EBUSY.
static int Abrir(const TipoLlave &tipo, const char *dispositivo)
{
   int fichero = open(dispositivo, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fichero == -1)
      return -1;
   if (TomarLinea(fichero) == -1 || SoltarAlAbrir(tipo, fichero) == -1) {
      int error = errno;
      close(fichero);
      errno = error;
      return -1;
   }
   return fichero;
}

static int Llavear(const TipoLlave &tipo, int fichero)
{
   return PonerLineas(fichero, tipo.mascara, !tipo.invertida);
}

static int Soltar(const TipoLlave &tipo, int fichero)
{
   return PonerLineas(fichero, tipo.mascara, tipo.invertida);
}

static void Cerrar(int fichero)
{
   close(fichero);
}

static int LeerLineas(int fichero, int *lineas)
{
   return ioctl(fichero, TIOCMGET, lineas);
}

TipoLlave LlaveSerie(int linea, int invertida)
{
   TipoLlave tipo = {};
   int dtr = linea == LINEA_PTT_DTR;
   snprintf(tipo.linea, sizeof tipo.linea, "%s", dtr ? "DTR" : "RTS");
   tipo.mascara = dtr ? TIOCM_DTR : TIOCM_RTS;
   tipo.invertida = invertida ? TRUE : FALSE;
   tipo.abrir = Abrir;
   tipo.llavear = Llavear;
   tipo.soltar = Soltar;
   tipo.cerrar = Cerrar;
   tipo.leerLineas = LeerLineas;
   return tipo;
}
