// The start with arguments has no screen: status pictures become lines on
// stdout with the seconds counter's time.
#pragma once

extern int modoConsola;

// Prints "H:MM:SS name" for status picture n (0..4) when it differs from
// the picture printed last. Once stdout cannot be written (a closed pipe,
// with SIGPIPE ignored), nothing more is printed.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirEstadoConsola(int n);
