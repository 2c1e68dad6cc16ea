#include "display/retrazado.h"

#include <allegro.h>
#include <atomic>

#include "platform/despertador.h"
#include "platform/temporizador.h"

// Longest sleep between two looks at the counter. The library's timer moves
// the counter whenever it wakes, at least every 27.5 ms or so (measured), so
// a wait that the library never wakes still ends within about one retrace.
constexpr int MS_MIRAR_RETRAZADO = 30;

// Looks after which a counter that has not moved is given up on: without
// the library's timer nothing moves it (vsync then does not wait either),
// and a picture must never wait for ever, the end picture before the
// transmitter is released least of all.
constexpr int MIRADAS_RETRAZADO = 4;

static int despertadorRetrazado = CrearDespertador();

// A wait is sleeping: only then does a move of the counter write to the
// despertador.
static std::atomic<int> esperandoRetrazado(0);

// The library's retrace_proc, called from its timer thread each time it
// moves retrace_count.
static void RetrazadoMovido()
{
   if (esperandoRetrazado)
      Despertar(despertadorRetrazado);
}

void EsperarRetrazado()
{
   retrace_proc = RetrazadoMovido;
   PedirRetrazado();
   int antes = retrace_count;
   esperandoRetrazado = 1;
   for (int mirada = 0; mirada < MIRADAS_RETRAZADO && retrace_count == antes; mirada++)
      DormirHastaDespertar(despertadorRetrazado, MS_MIRAR_RETRAZADO);
   esperandoRetrazado = 0;
}
