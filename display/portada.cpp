#include "display/portada.h"

#include <allegro.h>

#include "display/tablero.h"
#include "engine/puerto_serie.h"
#include "shell/consola.h"
#include "shell/parametros.h"

#define IMAGEN_PORTADA 2
#define PALETA_PORTADA 11
#define SONIDO_PORTADA 13
#define PUERTO_VOX 5
#define ESPERA_PORTADA 3000

// The title sound goes out on the keyed transmitter while the title picture
// fades in, holds for three seconds and fades out.
void MostrarPortada()
{
   int llavear = puerto_com != PUERTO_VOX && ficheroSerie != -1;
   SAMPLE *sonido;
   BITMAP *portada;

   if (modoConsola)
      return;
   sonido = (SAMPLE *)datos_graficos[SONIDO_PORTADA].dat;
   portada = (BITMAP *)datos_graficos[IMAGEN_PORTADA].dat;
   if (llavear)
      PuertoSerie(puerto_com, TRUE);
   rest(parametroEsperaPTT);
   play_sample(sonido, 255, 127, 1000, 0);
   fade_out(1);
   clear_bitmap(screen);
   set_palette(black_palette);
   stretch_blit(portada, screen, 0, 0, portada->w, portada->h, 0, 0, anchoX, altoY);
   fade_in((RGB *)datos_graficos[PALETA_PORTADA].dat, 1);
   rest(ESPERA_PORTADA);
   fade_out(1);
   stop_sample(sonido);
   if (llavear)
      PuertoSerie(puerto_com, FALSE);
}
