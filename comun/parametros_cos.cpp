/*
 * Keeps the carrier-detect choice and translates it into a modem-status mask; nombresCos is
 * indexed by the COS_ constants, so its order must follow theirs.
 */
#include "comun/parametros_cos.h"

#include <allegro.h>
#include <sys/ioctl.h>

const char *const nombresCos[LINEAS_COS] = {"no", "CTS", "DCD", "DSR"};

int lineaCos;
int cosInvertido;

int BitLineaCos(int linea)
{
   switch (linea) {
   case COS_CTS:
      return TIOCM_CTS;
   case COS_DCD:
      return TIOCM_CAR;
   case COS_DSR:
      return TIOCM_DSR;
   // Values outside the list also give 0, a mask that matches no line.
   default:
      return 0;
   }
}

void RestablecerParametrosCos()
{
   lineaCos = COS_NO;
   cosInvertido = FALSE;
}
