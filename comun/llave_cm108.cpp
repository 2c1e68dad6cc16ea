// The GPIO pin of a CM108-family USB sound chip (CM108, CM108AH, CM108B,
// CM109, CM119 and their kin) as the PTT device, keyed through the chip's
// HID output report on its hidraw device (/dev/hidrawN).
//
// The chip takes a four-byte output report, HID_OR0..HID_OR3 of its data
// sheet; a write on a hidraw device sends one report preceded by its report
// number, 0 for a device without numbered reports, as the chip is:
//
//   byte 0  report number: 0
//   byte 1  HID_OR0: 0x00. Bits 7..6 = 00: HID_OR1 and HID_OR2 drive the
//           GPIO pins; bits 4..0, S/PDIF status bits, left 0
//   byte 2  HID_OR1: the level of each pin in output mode, GPIO1 in bit 0 up
//           to GPIO8 in bit 7: 1 drives it high, 0 low
//   byte 3  HID_OR2: the mode of each pin, same bits: 1 output, 0 input
//   byte 4  HID_OR3: 0 (the S/PDIF category byte)
//
// Every report sets the keying pin to output and drives it high to key (low
// to key when inverted); the other pins stay inputs. The chip keeps the
// level until the next report, through a close and the program's end, so
// the pin is released as soon as the device opens.
#include "comun/llave.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

constexpr int LARGO_INFORME = 5;

static int EscribirInforme(int fichero, int mascara, int alto)
{
   const unsigned char informe[LARGO_INFORME] = {0x00, 0x00, (unsigned char)(alto ? mascara : 0x00),
                                                 (unsigned char)mascara, 0x00};
   ssize_t escrito = write(fichero, informe, sizeof informe);
   if (escrito == (ssize_t)sizeof informe)
      return 0;
   if (escrito >= 0)
      errno = EIO;
   return -1;
}

static int Llavear(const TipoLlave &tipo, int fichero)
{
   return EscribirInforme(fichero, tipo.mascara, !tipo.invertida);
}

static int Soltar(const TipoLlave &tipo, int fichero)
{
   return EscribirInforme(fichero, tipo.mascara, tipo.invertida);
}

// The chip is ours alone while it is open: an advisory lock that another
// program keying through it takes as well (a second Brisalto does). Held by
// another, the open fails with EBUSY.
static int Reservar(int fichero)
{
   if (flock(fichero, LOCK_EX | LOCK_NB) == 0)
      return 0;
   if (errno == EWOULDBLOCK)
      errno = EBUSY;
   return -1;
}

static int Abrir(const TipoLlave &tipo, const char *dispositivo)
{
   int fichero = open(dispositivo, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fichero == -1)
      return -1;
   if (Reservar(fichero) == 0 && Soltar(tipo, fichero) == 0)
      return fichero;
   int error = errno;
   close(fichero);
   errno = error;
   return -1;
}

static void Cerrar(int fichero)
{
   close(fichero);
}

TipoLlave LlaveCm108(int gpio, int invertida)
{
   TipoLlave tipo = {};
   snprintf(tipo.linea, sizeof tipo.linea, "GPIO%d", gpio);
   tipo.mascara = 1 << (gpio - 1);
   tipo.invertida = invertida ? TRUE : FALSE;
   tipo.abrir = Abrir;
   tipo.llavear = Llavear;
   tipo.soltar = Soltar;
   tipo.cerrar = Cerrar;
   return tipo;
}
