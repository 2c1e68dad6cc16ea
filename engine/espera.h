// How the engine waits. Nothing spins: a wait for a key, an end request, the
// seconds counter or a voice sleeps a few milliseconds between two checks,
// and a pass of the cycle that finds no block sleeps on the capture queue
// until one arrives or a short time has passed.
#pragma once

// Sleep between two checks of a wait. A key or an end request ends any wait
// of the engine within this time (plus the check itself).
static const int MS_ENTRE_SONDEOS = 5;

// Longest a pass without a block sleeps on the capture queue, so that the
// key, the end request and the beacon's time are still checked at least
// this often when no block comes.
static const int MS_ESPERA_BLOQUE = 18;

// Sleeps MS_ENTRE_SONDEOS milliseconds (less when a signal arrives).
void PausaEntreSondeos();
