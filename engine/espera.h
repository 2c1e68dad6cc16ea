// How the engine waits. Nothing spins: a wait for a key, an end request, the
// seconds counter or a voice sleeps a few milliseconds between two checks,
// and a pass of the cycle that finds no block sleeps until a block arrives,
// a key is pressed, an end is requested or the seconds counter moves.
#pragma once

// Sleep between two checks of a wait. A key or an end request ends any wait
// of the engine within this time (plus the check itself).
constexpr int MS_ENTRE_SONDEOS = 5;

// Longest a pass without a block sleeps. Each block, key, end request and
// move of the seconds counter ends the sleep at once; this only bounds it
// should a wake-up ever be missed.
constexpr int MS_ESPERA_BLOQUE = 1000;

// Sleeps MS_ENTRE_SONDEOS milliseconds (less when a signal arrives).
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" void PausaEntreSondeos();
