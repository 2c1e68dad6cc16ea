/*
 * Polls the seconds counter and the keyboard, calling Latido on each turn so a long pause keeps
 * beating.
 */
#include "engine/espera_teclado.h"

#include "comun/guardian.h"
#include "comun/segundos.h"
#include "comun/senales.h"
#include "engine/espera.h"

void EsperaActivaTeclado(int seg)
{
   if (seg <= 0)
      return;
   int inicio = segundos;
   while (segundos - inicio < seg) {
      Latido("pausa TX-RX");
      if (TeclaPulsada())
         return;
      PausaEntreSondeos();
   }
}
