#include "tests/support/setup_text.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace e2e {

static bool LibraryUp(std::string *error)
{
   if (system_driver == nullptr && install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      *error = std::string("the library cannot start: ") + allegro_error;
      return false;
   }
   return true;
}

bool SetupTextMask(const std::string &setupDat, const std::string &text, Mapa8 *mask, std::string *error)
{
   if (!LibraryUp(error))
      return false;
   DATAFILE *df = load_datafile(setupDat.c_str());
   if (!df || df[1].type != DAT_FONT) {
      *error = "no font in " + setupDat;
      if (df)
         unload_datafile(df);
      return false;
   }
   FONT *f = static_cast<FONT *>(df[1].dat);
   BITMAP *b = create_bitmap_ex(8, text_length(f, text.c_str()), text_height(f));
   clear_bitmap(b);
   textout_ex(b, f, text.c_str(), 0, 0, -1, -1);
   // Only the rows and columns with ink: a focus frame or a neighbour may
   // touch the font's blank edges.
   int x0 = b->w, y0 = b->h, x1 = -1, y1 = -1;
   for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
         if (b->line[y][x]) {
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
         }
   mask->ancho = std::max(0, x1 - x0 + 1);
   mask->alto = std::max(0, y1 - y0 + 1);
   mask->px.assign(static_cast<size_t>(mask->ancho) * mask->alto, 0);
   for (int y = 0; y < mask->alto; y++)
      for (int x = 0; x < mask->ancho; x++)
         mask->px[static_cast<size_t>(y) * mask->ancho + x] = b->line[y0 + y][x0 + x];
   destroy_bitmap(b);
   unload_datafile(df);
   return true;
}

// The colour a glyph pixel must have: its own through the palette, or the
// ink of the first glyph pixel. The top and bottom rows are left out: the
// dotted frame around a list's selected entry runs along them.
static bool TextAt(const Imagen &image, const Mapa8 &mask, const Paleta *palette, int x0, int y0)
{
   std::vector<uint32_t> inks;
   for (int y = 1; y + 1 < mask.alto; y++)
      for (int x = 0; x < mask.ancho; x++) {
         uint8_t index = mask.px[static_cast<size_t>(y) * mask.ancho + x];
         if (!index)
            continue;
         uint32_t p = image.En(x0 + x, y0 + y);
         uint32_t wanted = palette ? (*palette)[index] : (inks.empty() ? p : inks[0]);
         if (p != wanted)
            return false;
         if (std::find(inks.begin(), inks.end(), p) == inks.end())
            inks.push_back(p);
      }
   for (int y = 1; y + 1 < mask.alto; y++)
      for (int x = 0; x < mask.ancho; x++) {
         uint32_t p = image.En(x0 + x, y0 + y);
         if (!mask.px[static_cast<size_t>(y) * mask.ancho + x] && std::find(inks.begin(), inks.end(), p) != inks.end())
            return false;
      }
   return !inks.empty();
}

bool FindText(const Imagen &image, const Mapa8 &mask, const Paleta *palette, Rect *where)
{
   for (int y = 0; y + mask.alto <= image.alto; y++)
      for (int x = 0; x + mask.ancho <= image.ancho; x++)
         if (TextAt(image, mask, palette, x, y)) {
            *where = {x, y, mask.ancho, mask.alto};
            return true;
         }
   return false;
}

}  // namespace e2e
