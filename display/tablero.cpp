#include "display/tablero.h"

#include <allegro.h>

#include "display/datos_graficos.h"
#include "display/franja.h"
#include "display/retrazado.h"
#include "comun/parametros.h"
#include "comun/salidas_estado.h"

BITMAP *videoTemporal = NULL;
BITMAP *capturaPantalla = NULL;

// Status picture n (0 reception, 1 standby, 2 penalty, 3 end, 4 transmit).
constexpr int objetoEstado[5] = {IMAGEN_RECEPCION, IMAGEN_ESPERA, IMAGEN_SANCION, IMAGEN_FIN, IMAGEN_TRANSMISION};

// The picture on the screen, -1 when none. The engine shows the standby
// picture again on every quiet block once a hold-off or penalty has run out;
// drawing it again would cost a retrace wait per block and leave the loop
// behind the capture, for a screen that does not change.
static int imagenEnPantalla = -1;

int FranjaX()
{
   return anchoX == 640 ? 200 : 0;
}

int FranjaY()
{
   return anchoX == 640 ? 152 : 52;
}

static BITMAP *BitmapDatos(int indice)
{
   return (BITMAP *)datos_graficos[indice].dat;
}

void FondoDialogoVideo()
{
   clear_bitmap(screen);
   set_palette(black_palette);
   blit(BitmapDatos(FONDO_VIDEO), screen, 0, 0, 0, 0, 320, 200);
   set_palette((RGB *)datos_graficos[PALETA_VIDEO].dat);
}

void FondoDialogoRepetidor()
{
   clear_bitmap(screen);
   set_palette(black_palette);
   stretch_blit(BitmapDatos(FONDO_REPETIDOR), screen, 0, 0, 640, 480, 0, 0, anchoX, altoY);
   set_palette((RGB *)datos_graficos[PALETA_REPETIDOR].dat);
}

// A strip that cannot have both bitmaps runs as with no effect: neither is
// kept.
void CrearBitmapsTrabajo()
{
   if (parametroEfecto == 0)
      return;
   videoTemporal = create_system_bitmap(ANCHO_FRANJA, ALTO_FRANJA);
   capturaPantalla = create_system_bitmap(ANCHO_FRANJA, ALTO_FRANJA);
   if (videoTemporal == NULL || capturaPantalla == NULL)
      DestruirBitmapsTrabajo();
}

void DestruirBitmapsTrabajo()
{
   if (parametroEfecto == 0)
      return;
   if (videoTemporal != NULL)
      destroy_bitmap(videoTemporal);
   videoTemporal = NULL;
   if (capturaPantalla != NULL)
      destroy_bitmap(capturaPantalla);
   capturaPantalla = NULL;
}

// Entries 240 to 255: the greys (4k, 4k, 4k), k = 0 to 15.
static void PrepararRampaGris(PALETTE rampa)
{
   int k;

   for (k = 0; k < 16; k++) {
      rampa[240 + k].r = 4 * k;
      rampa[240 + k].g = 4 * k;
      rampa[240 + k].b = 4 * k;
   }
}

void MuestraTablero()
{
   PALETTE rampa;
   BITMAP *tablero;

   vsync();
   clear_bitmap(screen);
   OlvidarImagenEstado();
   PrepararRampaGris(rampa);
   if (datos_graficos == NULL)
      return;
   vsync();
   set_palette(black_palette);
   tablero = BitmapDatos(IMAGEN_TABLERO);
   stretch_blit(tablero, screen, 0, 0, tablero->w, tablero->h, 0, 0, anchoX, altoY);
   set_palette((RGB *)datos_graficos[PALETA_TABLERO].dat);
   set_palette_range(rampa, 240, 255, TRUE);
   if (parametroEfecto != 0 && capturaPantalla != NULL)
      blit(screen, capturaPantalla, FranjaX(), FranjaY(), 0, 0, capturaPantalla->w, capturaPantalla->h);
}

void OlvidarImagenEstado()
{
   imagenEnPantalla = -1;
}

void MostrarVideo(int n)
{
   BITMAP *imagen;

   if (n < 0 || n > 4 || n == imagenEnPantalla || datos_graficos == NULL)
      return;
   imagenEnPantalla = n;
   imagen = BitmapDatos(objetoEstado[n]);
   EsperarRetrazado();
   blit(imagen, screen, 0, 0, 10, 1, imagen->w, imagen->h);
}

// The beacon shows the transmit picture.
static void ImagenTablero(int n)
{
   MostrarVideo(n == IMAGEN_ESTADO_BALIZA ? IMAGEN_ESTADO_TRANSMISION : n);
}

const SalidaEstado salidaTablero = {ImagenTablero, NULL};
