// brisalto_arte DIR: draws every picture and palette of datos.dat and
// setup.dat and writes them as BMP files into DIR/datos and DIR/setup,
// named so that `dat` keeps them in index order.
#include "data/arte/arte.h"

#include <cerrno>
#include <cstdio>
#include <string>

static int fallos = 0;

static void Guardar(BITMAP *b, const PALETTE pal, const std::string &ruta)
{
   if (save_bmp(ruta.c_str(), b, pal) != 0) {
      std::fprintf(stderr, "brisalto_arte: no se pudo escribir %s\n", ruta.c_str());
      fallos++;
   }
   destroy_bitmap(b);
}

// A 16 x 16 swatch whose pixel i is colour i: grabbed as a palette object.
static BITMAP *Muestrario()
{
   BITMAP *b = create_bitmap_ex(8, 16, 16);
   for (int i = 0; i < 256; i++)
      _putpixel(b, i % 16, i / 16, i);
   return b;
}

static void Datos(const std::string &dir)
{
   PALETTE pal;
   PaletaBase(pal);
   Guardar(FondoDialogoVideo(), pal, dir + "/00_FONDO_VIDEO.bmp");
   Guardar(FondoDialogoRepetidor(), pal, dir + "/01_FONDO_REPETIDOR.bmp");
   Guardar(Portada(), pal, dir + "/02_PORTADA.bmp");
   Guardar(ImagenEstado(ESTADO_TRANSMISION), pal, dir + "/03_TRANSMISION.bmp");
   Guardar(ImagenEstado(ESTADO_ESPERA), pal, dir + "/04_ESPERA.bmp");
   Guardar(ImagenEstado(ESTADO_SANCION), pal, dir + "/05_SANCION.bmp");
   Guardar(Tablero(), pal, dir + "/06_TABLERO.bmp");
   Guardar(ImagenEstado(ESTADO_RECEPCION), pal, dir + "/07_RECEPCION.bmp");
   Guardar(ImagenEstado(ESTADO_FIN), pal, dir + "/08_FIN.bmp");
   Guardar(Muestrario(), pal, dir + "/09_PALETA_VIDEO.bmp");
   Guardar(Muestrario(), pal, dir + "/10_PALETA_REPETIDOR.bmp");
   Guardar(Muestrario(), pal, dir + "/11_PALETA_PORTADA.bmp");
   Guardar(Muestrario(), pal, dir + "/12_PALETA_TABLERO.bmp");
}

static void Setup(const std::string &dir)
{
   PALETTE pal;
   PaletaSetup(pal);
   Guardar(FondoSetup(), pal, dir + "/00_FONDO.bmp");
   Guardar(RejillaFuente(0x20, 0x7E), pal, dir + "/01_FUENTE_ASCII.bmp");
   Guardar(RejillaFuente(0xA0, 0xFF), pal, dir + "/01_FUENTE_LATIN1.bmp");
   Guardar(Muestrario(), pal, dir + "/02_PALETA.bmp");
   // The font script: which grid holds which range of characters.
   std::string guion = dir + "/01_FUENTE.txt";
   FILE *f = std::fopen(guion.c_str(), "w");
   if (!f) {
      fallos++;
      return;
   }
   std::fprintf(f, "%s/01_FUENTE_ASCII.bmp 0x20 0x7E\n", dir.c_str());
   std::fprintf(f, "%s/01_FUENTE_LATIN1.bmp 0xA0 0xFF\n", dir.c_str());
   std::fclose(f);
}

int main(int argc, char **argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "uso: brisalto_arte DIRECTORIO\n");
      return 2;
   }
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
      return 1;
   set_color_conversion(COLORCONV_NONE);
   std::string dir = argv[1];
   Datos(dir + "/datos");
   Setup(dir + "/setup");
   return fallos ? 1 : 0;
}
