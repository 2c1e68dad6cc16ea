// The program's threads beside its main one: the sound back ends', the
// transmitter's watchdog, and those that stand in for the library's.
#pragma once

#include <pthread.h>

// Starts `cuerpo` on a new thread named `nombre` (at most 15 characters, as
// /proc shows it) with every asynchronous signal blocked, so the program's
// own handlers (end requests) run on its main thread; a fault of the
// thread's own instruction (SIGSEGV...) still reaches its handler there.
// 0 on success.
int CrearHilo(pthread_t *hilo, void *(*cuerpo)(void *), const char *nombre);

// The same at the normal priority, for the threads that stand in for the
// library's own (its X background thread, its timer); `nombre` NULL leaves
// the thread unnamed, as the library's are.
int CrearHiloNormal(pthread_t *hilo, void *(*cuerpo)(void *), const char *nombre);
