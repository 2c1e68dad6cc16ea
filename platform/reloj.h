// Clock helpers of the sound back ends: monotonic deadlines for pacing and
// wall-clock instants for the simulated station's time stamps.
#pragma once

#include <time.h>

// CLOCK_MONOTONIC now.
struct timespec AhoraMonotono();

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
