/*
 * Finds and checks the setup data and paints the backdrop from it. load_setup_data only returns
 * the datafile; the caller must store it in setup_data before draw_backdrop is called.
 */
#include "setup/setup_data.h"

#include "base/datafile_entero.h"
#include "setup/texts.h"

DATAFILE *setup_data = nullptr;
BITMAP *setup_buffer = nullptr;

// Same order as the SETUP_ positions; code that casts an object's dat by position relies on this
// check.
constexpr int setup_kinds[] = {DAT_BITMAP, DAT_FONT, DAT_PALETTE, DAT_MIDI, DAT_SAMPLE};

// The objects used by position, each of its kind (a short file ends in
// DAT_END, which is no kind of these).
static bool usable_layout(const DATAFILE *data)
{
   for (int i = 0; i < 5; i++)
      if (data[i].type != setup_kinds[i])
         return false;
   return true;
}

DATAFILE *load_setup_file(const char *name)
{
   DATAFILE *data = DatafileEntero(name) ? load_datafile(name) : nullptr;
   if (data != nullptr && !usable_layout(data)) {
      // The caller gets only null, so the rejected datafile has to be released here.
      unload_datafile(data);
      data = nullptr;
   }
   return data;
}

DATAFILE *load_setup_data()
{
   DATAFILE *data = load_setup_file("#");
   if (data != nullptr)
      return data;
   char path[512];
   if (find_allegro_resource(path, "setup.dat", nullptr, nullptr, nullptr, nullptr, nullptr, sizeof path) != 0)
      return load_setup_file(BRISALTO_DIR_DATOS "/setup.dat");
   return load_setup_file(path);
}

void draw_backdrop(BITMAP *target)
{
   static const char *title = to_current_encoding("Configuracion Brisalto 1.2.1B");
   BITMAP *backdrop = static_cast<BITMAP *>(setup_data[SETUP_BACKDROP].dat);
   stretch_blit(backdrop, target, 0, 0, backdrop->w, backdrop->h, 0, 0, SCREEN_W, SCREEN_H);
   // Colour -1 draws a colour font in its own colours; the background is colour 0.
   textout_centre_ex(target, font, title, SCREEN_W / 2, 0, -1, 0);
}
