// Stop requests: Ctrl+Z (SIGTSTP), and the terminal's stop of a background
// job that reads or writes it (SIGTTIN, SIGTTOU). Such a stop halts the
// whole process, every thread with it, the transmitter watchdog's included:
// a transmitter keyed at that moment would stay on the air for as long as
// the process stayed stopped. With these handlers the stop waits for the
// transmitter's release: a handler may not take the keying's lock, so it
// only notes the request and wakes the watchdog's thread (comun/guardian),
// which releases the transmitter, tells the operator and then stops the
// process as the signal asked; the shell sees the job stopped as always.
#pragma once

// Each SIGTSTP, SIGTTIN and SIGTTOU from now on is noted and wakes
// `despertador` instead of stopping the process.
void InstalarParada(int despertador);

// Back to the system's stop.
void QuitarParada();

// The stop asked for since the last call (SIGTSTP, SIGTTIN or SIGTTOU), or
// 0; taking it clears it.
int TomarParadaPedida();

// Stops the whole process as `senal` (SIGTSTP, SIGTTIN or SIGTTOU) does by
// default, and returns once it is continued (SIGCONT), or at once if the
// system drops the stop (a process group with nobody left to continue it,
// such as a service). From a thread that blocks `senal`.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void DetenerProceso(int senal);

// "SIGTSTP", "SIGTTIN", "SIGTTOU".
const char *NombreParada(int senal);
