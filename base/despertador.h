// Wake-ups for a thread's sleeps. A despertador is a counter kept by the
// kernel (an eventfd): any thread, the library's timer and keyboard
// handlers and a signal handler can give it a wake-up, and one thread
// sleeps on it until one comes or a deadline passes. A wake-up given while
// nobody sleeps is kept for the next sleep, so none is lost between a check
// and the sleep that follows it.
#pragma once

// A new despertador; -1 when the system cannot give one (sleeps on it then
// last their whole time).
int CrearDespertador();

// Gives `despertador` a wake-up. Safe in a signal handler (errno is kept).
void Despertar(int despertador);

// Sleeps until `despertador` has a wake-up or `milisegundos` have passed
// (0: does not sleep), and takes every wake-up given so far. TRUE when there
// was one. C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" int DormirHastaDespertar(int despertador, int milisegundos);
