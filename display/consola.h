// The start with arguments has no screen: status pictures become lines on
// stdout with the seconds counter's time. So does a station run without a
// screen, its lines beginning with the wall-clock date and time.
#pragma once

extern int modoConsola;
// TRUE in a station run whose stdout is not the journal (which dates every
// line itself): each line begins with "AAAA-MM-DD hh:mm:ss " of the local
// wall clock.
extern int consolaConFecha;

// The line of the beacon's transmission, after those of status pictures 0..4.
constexpr int ESTADO_CONSOLA_BALIZA = 5;

// Prints "H:MM:SS name" for status picture n (0..4: "recepcion", "espera",
// "sancion", "fin", "transmision") or for the beacon (ESTADO_CONSOLA_BALIZA:
// "baliza") when it differs from the line printed last. Once stdout cannot
// be written (a closed pipe, with SIGPIPE ignored), nothing more is printed.
// A transmission or a beacon while the PTT device is not open (comun/llave_transmisor)
// reads "transmision sin PTT" / "baliza sin PTT".
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirEstadoConsola(int n);

// The name of status picture n (0..4) or of the beacon's transmission
// (ESTADO_CONSOLA_BALIZA), as its line reads: "recepcion", ..., "baliza".
const char *NombreEstadoConsola(int n);

// The run's last line in console mode, "H:MM:SS terminado: motivo" (the
// motive up to its first newline); nothing outside console mode.
void EscribirFinConsola(const char *motivo);

// In the start with arguments and a station run without a screen: prints
// "H:MM:SS texto" (after the date in a station run), a line of its own
// whatever picture was printed last (an identification). Nothing otherwise,
// or once stdout cannot be written.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void EscribirLineaConsola(const char *texto);
