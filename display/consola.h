// The start with arguments has no screen: status pictures become lines on
// stdout with the seconds counter's time. So does a station run without a
// screen, its lines beginning with the wall-clock date and time.
#pragma once

extern int modoConsola;
// TRUE in a station run: each line begins with "AAAA-MM-DD hh:mm:ss " of the
// local wall clock.
extern int consolaConFecha;

// Prints "H:MM:SS name" for status picture n (0..4) when it differs from
// the picture printed last; "transmision sin PTT" while the PTT device is
// not open (comun/puerto_serie). Once stdout cannot be written (a closed pipe,
// with SIGPIPE ignored), nothing more is printed.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirEstadoConsola(int n);
