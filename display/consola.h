// The start with arguments has no screen: status pictures become lines on
// stdout with the seconds counter's time. So does a station run without a
// screen, its lines beginning with the wall-clock date and time.
#pragma once

extern int modoConsola;
// TRUE in a station run: each line begins with "AAAA-MM-DD hh:mm:ss " of the
// local wall clock.
extern int consolaConFecha;

// Prints "H:MM:SS name" for status picture n (0..4) when it differs from
// the picture printed last. Once stdout cannot be written (a closed pipe,
// with SIGPIPE ignored), nothing more is printed.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirEstadoConsola(int n);

// In the start with arguments and a station run without a screen: prints
// "H:MM:SS texto" (after the date in a station run), a line of its own
// whatever picture was printed last (an identification). Nothing otherwise,
// or once stdout cannot be written.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirLineaConsola(const char *texto);
