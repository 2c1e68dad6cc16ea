// The transmitter's watchdog. While the transmitter is keyed at the
// program's request, the main thread proves it is alive with a heartbeat at
// every pass of the cycle, before every step that may block (a picture, a
// file write, a sound call) and in every wait. A thread of its own releases
// the transmitter when no heartbeat has come for MS_LIMITE_GUARDIAN,
// whatever the main thread is stuck in (a hung display, a write on a stalled
// file system, a sound call that never returns), tells the operator once on
// stderr, and leaves the transmitter released: when the main thread comes
// back it says so, and its next keying request keys again. With the main
// thread healthy the watchdog does nothing at all.
#pragma once

#include <cstddef>

// 5 s. The longest single step the engine takes while keyed is a plain
// sleep of at most 3 s (the title's hold; the PTT delay is at most 2 s); a
// pass without a block sleeps at most 1 s; a picture, a meter frame or a
// write of log.txt or grabar.raw takes milliseconds. 5 s leaves room for a
// loaded machine and a slower build, and keeps a stuck transmitter to a
// few seconds of dead carrier, well inside what a repeater's own time-out
// would tolerate.
constexpr int MS_LIMITE_GUARDIAN = 5000;

// How soon the watchdog tries again when the device refused the release.
constexpr int MS_REINTENTO_GUARDIAN = 1000;

// The main thread is alive and about to do `paso` (a text that lives as long
// as the program: what the operator is told when this heartbeat turns out to
// be the last before a stall). The first heartbeat after a stall the
// watchdog reported tells the operator that the program is back. Also
// paces systemd's watchdog (comun/supervision, LatidoServicio).
void Latido(const char *paso);

// For the keying's owner, under its lock: the transmitter has just been
// keyed (TRUE) at the main thread's request, or released (FALSE) by either
// thread. Keying counts as a heartbeat and wakes the watchdog.
void GuardianLlave(int levantado);

// For the keying's owner, under its lock: TRUE when the transmitter is keyed
// at the program's request and no heartbeat has come for MS_LIMITE_GUARDIAN.
int GuardianVencido();

// What the routine that releases the transmitter for the watchdog did.
constexpr int GUARDIAN_NADA = 0;     // nothing to do: a heartbeat or a release came first
constexpr int GUARDIAN_SOLTADO = 1;  // released
constexpr int GUARDIAN_FALLO = -1;   // the device refused; to be tried again

// The routine that releases the transmitter for the watchdog: under the
// keying's lock, releases it if GuardianVencido() still holds, and writes
// into `hecho` what it did, as the operator reads it ("RTS bajado en
// /dev/ttyS0", "no se pudo bajar RTS en /dev/ttyS0").
typedef int (*SoltarLlave)(char *hecho, size_t largo);

// One look of the watchdog at the monotonic clock's time: when the main
// thread has gone MS_LIMITE_GUARDIAN without a heartbeat while keyed, has
// `soltar` release the transmitter and tells the operator. Returns the
// milliseconds until the next look is due, or -1 when the transmitter is
// released (nothing to watch until the next keying).
long long RevisarGuardian(SoltarLlave soltar);

// After a release before a stop: keying requests go on (they waited from
// the release until the process was continued).
typedef void (*ReanudarLlave)();

// A stop request (SIGTSTP, SIGTTIN or SIGTTOU, comun/parada): `soltar`
// releases the transmitter and holds keying requests off, the operator is
// told, the whole process stops as `senal` asks (DetenerProceso); once it
// is continued `reanudar` lets keying go on, and the operator is told how
// long it was stopped. The transmitter stays released until the next
// keying, as after the watchdog's release. A release the device refuses is
// told, and the stop goes ahead.
void AtenderParada(int senal, SoltarLlave soltar, ReanudarLlave reanudar);

// Starts the watchdog's thread, which looks with `soltar` whenever a look is
// due and sleeps in between (without end while the transmitter is
// released), and carries out stop requests with `soltarParada` and
// `reanudar` (AtenderParada), whose handlers it installs. FALSE, with the
// reason on stderr, when it cannot start (stop requests then stop the
// process at once, as the system does).
int IniciarGuardian(SoltarLlave soltar, SoltarLlave soltarParada, ReanudarLlave reanudar);

// Stops the watchdog's thread (nothing when it never started), stop
// requests stopping the process again as the system does. From the main
// thread, which is back by then if it was stalled.
void TerminarGuardian();
