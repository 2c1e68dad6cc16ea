// The kinds of PTT device, each in a file of its own: a serial line's RTS or
// DTR (llave_serie), the GPIO pin of a CM108-family USB sound chip
// (llave_cm108). Each fills in this one small interface; the transmitter's
// keying (comun/llave_transmisor) picks the kind at the open and speaks only to
// it. Every routine returns at once (nothing blocks) and reports a failure
// by -1 with errno set, for the keying to tell the operator.
#pragma once

struct TipoLlave {
   // The line the operator's messages name: "RTS", "DTR", "GPIO3".
   char linea[8];
   // The line's bit: TIOCM_RTS or TIOCM_DTR, or the pin's bit in the chip's
   // GPIO bytes.
   int mascara;
   // TRUE when the line keys the transmitter low (and releases it high).
   int invertida;
   // Opens the device, holds it for this program alone and leaves it
   // released where the kind says so (see each); the descriptor, or -1:
   // EBUSY when another program holds it, ENOTTY when it is not a serial
   // line (for a serial kind).
   int (*abrir)(const TipoLlave &tipo, const char *dispositivo);
   // Keys / releases the transmitter on the open device; 0, or -1.
   int (*llavear)(const TipoLlave &tipo, int fichero);
   int (*soltar)(const TipoLlave &tipo, int fichero);
   void (*cerrar)(int fichero);
   // The modem-status lines of the open device, as TIOCM_* bits, read at
   // once; 0, or -1. NULL for a kind that has none (CM108).
   int (*leerLineas)(int fichero, int *lineas);
};

// A serial line keyed on `linea` (LINEA_PTT_RTS or LINEA_PTT_DTR).
TipoLlave LlaveSerie(int linea, int invertida);

// Pin `gpio` (1..8) of a CM108-family chip, through its hidraw device.
TipoLlave LlaveCm108(int gpio, int invertida);
