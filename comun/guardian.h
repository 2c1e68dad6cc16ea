// The transmitter's watchdog. While RTS is up at the program's request, the
// main thread proves it is alive with a heartbeat at every pass of the cycle,
// before every step that may block (a picture, a file write, a sound call)
// and in every wait. A thread of its own lowers RTS when no heartbeat has
// come for MS_LIMITE_GUARDIAN, whatever the main thread is stuck in (a hung
// display, a write on a stalled file system, a sound call that never
// returns), tells the operator once on stderr, and leaves the transmitter
// released: when the main thread comes back it says so, and its next keying
// request keys again. With the main thread healthy the watchdog does
// nothing at all.
#pragma once

// 5 s. The longest single step the engine takes while keyed is a plain
// sleep of at most 3 s (the title's hold; the PTT delay is at most 2 s); a
// pass without a block sleeps at most 1 s; a picture, a meter frame or a
// write of log.txt or grabar.raw takes milliseconds. 5 s leaves room for a
// loaded machine and a slower build, and keeps a stuck transmitter to a
// few seconds of dead carrier, well inside what a repeater's own time-out
// would tolerate.
constexpr int MS_LIMITE_GUARDIAN = 5000;

// How soon the watchdog tries again when the port refused to lower RTS.
constexpr int MS_REINTENTO_GUARDIAN = 1000;

// The main thread is alive and about to do `paso` (a text that lives as long
// as the program: what the operator is told when this heartbeat turns out to
// be the last before a stall). The first heartbeat after a stall the
// watchdog reported tells the operator that the program is back.
void Latido(const char *paso);

// For the port's owner, under its lock: RTS has just been raised (TRUE) at
// the main thread's request, or lowered (FALSE) by either thread. Raising it
// counts as a heartbeat and wakes the watchdog.
void GuardianLlave(int levantado);

// For the port's owner, under its lock: TRUE when RTS is up at the program's
// request and no heartbeat has come for MS_LIMITE_GUARDIAN.
int GuardianVencido();

// What the routine that lowers RTS for the watchdog did.
constexpr int GUARDIAN_NADA = 0;     // nothing to do: a heartbeat or a release came first
constexpr int GUARDIAN_SOLTADO = 1;  // RTS lowered
constexpr int GUARDIAN_FALLO = -1;   // the port refused; to be tried again

// The routine that lowers RTS for the watchdog: under the port's lock,
// lowers it if GuardianVencido() still holds, and names the device.
typedef int (*SoltarRts)(const char **dispositivo);

// One look of the watchdog at the monotonic clock's time: when the main
// thread has gone MS_LIMITE_GUARDIAN without a heartbeat while keyed, has
// `soltar` lower RTS and tells the operator. Returns the milliseconds until
// the next look is due, or -1 when RTS is down (nothing to watch until the
// next keying).
long long RevisarGuardian(SoltarRts soltar);

// Starts the watchdog's thread, which looks with `soltar` whenever a look is
// due and sleeps in between (without end while RTS is down). FALSE, with
// the reason on stderr, when it cannot start.
int IniciarGuardian(SoltarRts soltar);

// Stops the watchdog's thread (nothing when it never started). From the
// main thread, which is back by then if it was stalled.
void TerminarGuardian();
