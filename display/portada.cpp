#include "display/portada.h"

#include <allegro.h>

#include "display/datos_graficos.h"
#include "display/fundido.h"
#include "display/tablero.h"
#include "comun/guardian.h"
#include "comun/llave_transmisor.h"
#include "comun/parametros.h"
#include "comun/senales.h"

constexpr int ESPERA_PORTADA = 3000;

// The title picture fades in, holds for three seconds and fades out; an end
// request stops it where it stands.
static void FundidosPortada(BITMAP *portada)
{
   FundirSalvoFin(black_palette);
   if (finPedido)
      return;
   clear_bitmap(screen);
   set_palette(black_palette);
   stretch_blit(portada, screen, 0, 0, portada->w, portada->h, 0, 0, anchoX, altoY);
   FundirSalvoFin((RGB *)datos_graficos[PALETA_PORTADA].dat);
   if (finPedido)
      return;
   Latido("portada");
   DormirSalvoFin(ESPERA_PORTADA);
   if (finPedido)
      return;
   FundirSalvoFin(black_palette);
}

// The title sound goes out on the keyed transmitter during the fades. An
// end request (a signal, the window's close button) cuts it short: the
// sound stops and the transmitter is released at once.
void MostrarPortada()
{
   int llavear = puerto_com != PUERTO_VOX;
   SAMPLE *sonido;
   BITMAP *portada;

   sonido = (SAMPLE *)datos_graficos[SONIDO_PORTADA].dat;
   portada = (BITMAP *)datos_graficos[IMAGEN_PORTADA].dat;
   if (llavear)
      Llavear(TRUE);
   Latido("retardo de PTT");
   DormirSalvoFin(parametroEsperaPTT);
   if (!finPedido) {
      Latido("sonido de la portada");
      play_sample(sonido, 255, 127, 1000, 0);
      FundidosPortada(portada);
      stop_sample(sonido);
   }
   if (llavear)
      Llavear(FALSE);
}
