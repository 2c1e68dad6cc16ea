// The bounded queue between a back end's capture thread and read_sound_input:
// complete blocks in capture order, about one second of them; past the bound
// the oldest block is dropped and counted. Each overflow episode is reported
// once on stderr, with the blocks and seconds lost, when the reader has
// caught up again or the capture stops.
#pragma once

#include <stdint.h>

// Empties the queue and sizes it for blocks of `tamBloque` bytes.
void PrepararColaCaptura(int tamBloque);

// Appends one block of the prepared size (from the capture thread).
void MeterBloqueCaptura(const uint8_t *bloque);

// Appends `n` consecutive blocks that come in together (a capture thread
// that woke up late): the reader finds them queued all at once, so the
// queue's bound drops the oldest of the lot whatever the reader is doing.
void MeterBloquesCaptura(const uint8_t *bloques, int n);

// Copies the oldest block into `destino` and removes it: its size in bytes,
// or 0 when the queue is empty. Never blocks.
int SacarBloqueCaptura(void *destino);

// The engine's sleep between two blocks: sleeps on despertadorCiclo until a
// block is queued, something else wakes it (a key, an end request, the
// seconds counter) or `milisegundos` have passed. Returns at once when a
// block is already waiting or a wake-up came since the previous sleep. The
// blocks waiting when it returns (0 after a timeout or another wake-up).
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" int EsperarBloqueCaptura(int milisegundos);

// Drops every queued block.
void VaciarColaCaptura();

// Blocks dropped because the queue was full, since the program started.
long long BloquesPerdidosCaptura();

// Blocks waiting in the queue.
int BloquesEnColaCaptura();

// Capacity of the queue in blocks.
int CapacidadColaCaptura();
