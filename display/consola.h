// The start with arguments has no screen: status pictures become lines on
// stdout with the seconds counter's time. So does a station run without a
// screen, its lines beginning with the wall-clock date and time.
#pragma once

#include "comun/salidas_estado.h"

extern int modoConsola;
// TRUE in a station run whose stdout is not the journal (which dates every
// line itself): each line begins with "AAAA-MM-DD hh:mm:ss " of the local
// wall clock.
extern int consolaConFecha;

// Prints "H:MM:SS name" for status picture n (comun/salidas_estado:
// "recepcion", "espera", "sancion", "fin", "transmision", "baliza") when it
// differs from the line printed last. Once stdout cannot
// be written (a closed pipe, with SIGPIPE ignored), nothing more is printed.
// A transmission or a beacon while the PTT device is not open (comun/llave_transmisor)
// reads "transmision sin PTT" / "baliza sin PTT".
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirEstadoConsola(int n);

// The console lines as a state output (comun/salidas_estado), for a run
// without a screen: EscribirEstadoConsola for each status picture shown.
extern const SalidaEstado salidaConsola;

// The run's last line in console mode, "H:MM:SS terminado: motivo" (the
// motive up to its first newline); nothing outside console mode.
void EscribirFinConsola(const char *motivo);

// In the start with arguments and a station run without a screen: prints
// "H:MM:SS texto" (after the date in a station run), a line of its own
// whatever picture was printed last (an identification). Nothing otherwise,
// or once stdout cannot be written.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirLineaConsola(const char *texto);
