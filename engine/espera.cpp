/*
 * Sleeps once, without resuming if a signal cuts it short.
 */
#include "engine/espera.h"

#include <time.h>

void PausaEntreSondeos()
{
   struct timespec pausa = {0, MS_ENTRE_SONDEOS * 1000000L};
   nanosleep(&pausa, NULL);
}
