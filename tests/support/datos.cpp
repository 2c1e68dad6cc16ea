/*
 * Loads bitmaps, palettes and samples from Allegro datafiles into plain vectors, then builds
 * expected pictures from them and compares these with screen captures. The loaders start the
 * library on demand, copy what they need and unload the datafile before returning, so no result
 * points into library memory. Pictures stay as 8-bit indices until a palette is applied, which
 * lets one bitmap be drawn with different palettes. The comparison functions work on finished
 * colour images and skip the excluded rectangles.
 */
#include "tests/support/datos.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace e2e {

static bool IniciarLibreria(std::string *error)
{
   // The outcome is kept for the whole process: a failed start is not retried, and later calls
   // report the error again.
   static int hecho = 0;  // 0 not tried, 1 up, -1 failed
   // SYSTEM_NONE lets datafiles be read without a display or window.
   if (hecho == 0)
      hecho = install_allegro(SYSTEM_NONE, &errno, atexit) == 0 ? 1 : -1;
   if (hecho < 0)
      *error = std::string("the library cannot start: ") + allegro_error;
   return hecho > 0;
}

static uint32_t Ancho8(int v)
{
   // Repeating the top two bits at the bottom makes the range reach both ends: 63 gives 252 | 3 =
   // 255, where a plain shift would stop at 252.
   return static_cast<uint32_t>(((v << 2) | (v >> 4)) & 0xff);
}

static Mapa8 MapaDe(const BITMAP *b)
{
   Mapa8 m;
   m.ancho = b->w;
   m.alto = b->h;
   m.px.resize(static_cast<size_t>(b->w) * b->h);
   // Reads one byte per pixel, so callers check for a colour depth of 8 first.
   for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
         m.px[static_cast<size_t>(y) * b->w + x] = b->line[y][x];
   return m;
}

static Paleta PaletaDe(const RGB *p)
{
   Paleta pal(256);
   for (int c = 0; c < 256; c++)
      pal[c] = (Ancho8(p[c].r) << 16) | (Ancho8(p[c].g) << 8) | Ancho8(p[c].b);
   return pal;
}

bool CargarDatos(const std::string &ruta, DatosGraficos *datos, std::string *error)
{
   if (!IniciarLibreria(error))
      return false;
   DATAFILE *df = load_datafile(ruta.c_str());
   if (!df) {
      *error = "cannot load " + ruta;
      return false;
   }
   int n = 0;
   while (df[n].type != DAT_END)
      n++;
   // Object 13 must exist, but its type is not checked; only 0 to 12 are.
   bool bien = n >= 14;
   for (int i = 0; bien && i < 9; i++) {
      bien = df[i].type == DAT_BITMAP && bitmap_color_depth(static_cast<BITMAP *>(df[i].dat)) == 8;
      if (!bien)
         break;
      // Appends, so the caller passes an empty structure for positions to match object numbers. A
      // failure further on leaves the earlier entries in it.
      datos->mapas.push_back(MapaDe(static_cast<BITMAP *>(df[i].dat)));
   }
   for (int i = 9; bien && i < 13; i++) {
      bien = df[i].type == DAT_PALETTE;
      if (!bien)
         break;
      datos->paletas.push_back(PaletaDe(static_cast<const RGB *>(df[i].dat)));
   }
   unload_datafile(df);
   if (!bien)
      *error = ruta + " does not have the object layout of datos.dat";
   return bien;
}

bool CargarSetup(const std::string &ruta, Mapa8 *fondo, Paleta *paleta, std::string *error)
{
   if (!IniciarLibreria(error))
      return false;
   DATAFILE *df = load_datafile(ruta.c_str());
   if (!df) {
      *error = "cannot load " + ruta;
      return false;
   }
   // The order matters: each test shows that the array has not ended before the next object is
   // read.
   bool bien = df[0].type == DAT_BITMAP && bitmap_color_depth(static_cast<BITMAP *>(df[0].dat)) == 8 &&
               df[1].type != DAT_END && df[2].type == DAT_PALETTE;
   if (bien) {
      *fondo = MapaDe(static_cast<BITMAP *>(df[0].dat));
      *paleta = PaletaDe(static_cast<const RGB *>(df[2].dat));
   } else {
      *error = ruta + " does not have the object layout of setup.dat";
   }
   unload_datafile(df);
   return bien;
}

bool CargarVoces(const std::string &ruta, std::vector<Voz> *voces, std::string *error)
{
   if (!IniciarLibreria(error))
      return false;
   DATAFILE *df = load_datafile(ruta.c_str());
   if (!df) {
      *error = "cannot load " + ruta;
      return false;
   }
   for (int i = 0; df[i].type != DAT_END; i++) {
      // The empty entry goes in before the type test, so that skipped objects still take up their
      // index.
      voces->push_back({});
      if (df[i].type != DAT_SAMPLE)
         continue;
      const SAMPLE *s = static_cast<const SAMPLE *>(df[i].dat);
      Voz v;
      v.radio = s->freq;
      int canales = s->stereo ? 2 : 1;
      v.x.resize(s->len);
      // len counts sample frames, so a stereo frame k has its two values at 2k and 2k + 1; they
      // are averaged into one. Allegro samples are unsigned, hence the subtracted midpoint: in 8
      // bits, 0 becomes -1 and 128 becomes 0.
      for (unsigned long k = 0; k < s->len; k++) {
         float suma = 0;
         for (int c = 0; c < canales; c++) {
            unsigned long j = k * canales + c;
            if (s->bits == 8)
               suma += (static_cast<const uint8_t *>(s->data)[j] - 128) / 128.0f;
            else
               suma += (static_cast<const uint16_t *>(s->data)[j] - 32768) / 32768.0f;
         }
         v.x[k] = suma / canales;
      }
      voces->back() = std::move(v);
   }
   unload_datafile(df);
   return true;
}

Paleta PaletaTablero(const DatosGraficos &datos)
{
   Paleta p = datos.paletas.at(3);
   for (int k = 0; k < 16; k++) {
      // Steps of 4 in 6-bit units: k = 1 gives 16 and k = 15 gives 243, so the ramp ends short of
      // full white.
      uint32_t g = Ancho8(4 * k);
      p[240 + k] = (g << 16) | (g << 8) | g;
   }
   return p;
}

const Mapa8 &ImagenDeEstado(const DatosGraficos &datos, int n)
{
   // n indexes this table unchecked and must be 0 to 4.
   static constexpr int objeto[5] = {7, 4, 5, 8, 3};
   return datos.mapas.at(objeto[n]);
}

Imagen Pintar(const Mapa8 &mapa, const Paleta &paleta)
{
   return Estirar(mapa, paleta, mapa.ancho, mapa.alto);
}

Imagen Estirar(const Mapa8 &mapa, const Paleta &paleta, int ancho, int alto)
{
   Imagen img;
   img.ancho = ancho;
   img.alto = alto;
   img.px.resize(static_cast<size_t>(ancho) * alto);
   for (int y = 0; y < alto; y++) {
      // Rounds down to the nearest source row: 200 rows stretched to 400 use each one twice, and
      // row 399 reads 199.
      int sy = static_cast<int>(static_cast<long>(y) * mapa.alto / alto);
      for (int x = 0; x < ancho; x++) {
         int sx = static_cast<int>(static_cast<long>(x) * mapa.ancho / ancho);
         img.px[static_cast<size_t>(y) * ancho + x] = paleta[mapa.px[static_cast<size_t>(sy) * mapa.ancho + sx]];
      }
   }
   return img;
}

static bool Excluido(const std::vector<Rect> &fuera, int x, int y)
{
   for (const Rect &r : fuera)
      if (r.Contiene(x, y))
         return true;
   return false;
}

double Coincidencia(const Imagen &pantalla, int x, int y, const Imagen &esperado, const std::vector<Rect> &fuera,
                    int paso)
{
   long iguales = 0, total = 0;
   for (int j = 0; j < esperado.alto; j += paso)
      for (int i = 0; i < esperado.ancho; i += paso) {
         int px = x + i, py = y + j;
         // Excluded rectangles are in screen coordinates, not those of the expected picture.
         // Skipped pixels count neither for nor against the match.
         if (px >= pantalla.ancho || py >= pantalla.alto || Excluido(fuera, px, py))
            continue;
         total++;
         iguales += pantalla.En(px, py) == esperado.En(i, j);
      }
   // With nothing left to compare the result is 0, a mismatch.
   return total ? static_cast<double>(iguales) / total : 0;
}

Rect Diferencias(const Imagen &pantalla, const Imagen &esperado, const std::vector<Rect> &fuera)
{
   // Starts as an inverted box, so x1 stays -1 if no pixel differs.
   int x0 = pantalla.ancho, y0 = pantalla.alto, x1 = -1, y1 = -1;
   for (int y = 0; y < std::min(pantalla.alto, esperado.alto); y++)
      for (int x = 0; x < std::min(pantalla.ancho, esperado.ancho); x++)
         if (pantalla.En(x, y) != esperado.En(x, y) && !Excluido(fuera, x, y)) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
         }
   if (x1 < 0)
      return {};
   // Both corners are inclusive, hence the + 1: differences at x = 3 and x = 7 give a width of 5.
   return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace e2e
