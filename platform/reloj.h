// Clock helpers: monotonic deadlines for the sound back ends' pacing and the
// watchdog, wall-clock instants for the simulated station's time stamps.
#pragma once

#include <time.h>

// CLOCK_MONOTONIC now.
struct timespec AhoraMonotono();

// CLOCK_MONOTONIC now, in milliseconds.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" long long MilisegundosMonotonos();

// CLOCK_REALTIME now.
struct timespec AhoraReal();

// t plus `nanosegundos` (may exceed one second).
struct timespec SumarNanos(struct timespec t, long long nanosegundos);

// b - a in nanoseconds.
long long DiferenciaNanos(struct timespec a, struct timespec b);

// Sleeps until the CLOCK_MONOTONIC instant t (returns at once if past).
void DormirHasta(struct timespec t);

// Nanoseconds that `frames` frames last at `frecuencia` Hz.
long long NanosDeFrames(long long frames, int frecuencia);
