// End requests that act like a key press: SIGINT, SIGTERM, SIGHUP, and
// Enter on a terminal in the start with arguments. In a station run SIGHUP
// asks instead for its station file to be read again (recargaPedida).
#pragma once

#include <csignal>

extern volatile sig_atomic_t finPedido;

// A station run's SIGHUP (SighupPideRecarga): set by the handler, taken back
// by whoever carries the reload out.
extern volatile sig_atomic_t recargaPedida;

// The first of SIGINT, SIGTERM or SIGHUP that asked for the end; 0 while
// none has (a key, the close button or Enter ask without one).
extern volatile sig_atomic_t senalFin;

// Runs `iniciar` (the library's start) with SIGINT, SIGTERM and SIGHUP
// blocked, then puts the program's handlers on them (each asks for the end,
// as after InstalarSenales) and lets them through; returns what `iniciar`
// returned. The library's start puts handlers of its own on SIGINT and
// SIGTERM that shut the library down inside the handler, which is not safe:
// a signal in the middle of the library's own work then aborts the program
// (SIGABRT). Blocked while it starts, these signals never go to the threads
// it starts either, only to the main thread, whose sleeps they cut short.
int IniciarConSenalesDeFin(int (*iniciar)());

// From now on SIGHUP sets recargaPedida and wakes the engine's sleep
// between two blocks, without asking for the end; before the handlers are
// put (IniciarConSenalesDeFin, InstalarSenales), so that every handler put
// after it does so. For a station run alone.
void SighupPideRecarga();

// SIGINT, SIGTERM and SIGHUP back to the system's action: for a part of the
// program that never looks at finPedido (the setup utility).
void SenalesDeFinPorDefecto();

// Ends the process as `senal` ends it by default (status 128 + senal).
[[noreturn]] void TerminarComoLaSenal(int senal);

// Installs the handlers of SIGINT, SIGTERM and SIGHUP, and makes the
// window's close button (where there is a window) ask for the end too.
// SIGPIPE is ignored. Every end request, and every key (DespertarConTeclas),
// wakes the engine's sleep between two blocks (despertadorCiclo).
void InstalarSenales();

// From now on each key the library puts in its buffer wakes the engine's
// sleep between two blocks (the library's keyboard_callback).
void DespertarConTeclas();

// From now on SIGINT, SIGTERM and SIGHUP ask for the end and also break the
// system call they interrupt (EINTR) instead of letting it go on: for a
// wait that has no other way out, such as the library's message box.
void SenalesInterrumpenEsperas();

// Start with arguments on a terminal: a line on stdin asks for the end.
void VigilarEntradaConsola();

// Sleeps `ms` milliseconds, or less once an end is requested (the sleep
// ends at once on a signal).
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void DormirSalvoFin(int ms);

// What the engine checks where it waits for a key: a key waiting in the
// library's buffer or an end request.
int TeclaPulsada();
