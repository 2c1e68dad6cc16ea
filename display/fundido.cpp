/*
 * Moves the palette step by step from its current colours to destino, checking finPedido before
 * each step.
 */
#include "display/fundido.h"

#include "comun/guardian.h"
#include "comun/senales.h"

constexpr int PASOS_FUNDIDO = 64;

void FundirSalvoFin(const RGB *destino)
{
   PALETTE origen;
   PALETTE paso;

   get_palette(origen);
   for (int i = 0; i < PASOS_FUNDIDO; i++) {
      Latido("fundido de la portada");
      if (finPedido)
         return;
      fade_interpolate(origen, destino, paso, i, 0, PAL_SIZE - 1);
      set_palette(paso);
   }
   // The loop ends at position 63 of 64, so this sets the exact colours.
   set_palette(destino);
}
