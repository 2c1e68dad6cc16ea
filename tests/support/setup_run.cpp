#include "tests/support/setup_run.h"

#include "tests/support/dialogos.h"

#include <cstdlib>

namespace e2e {

// The video dialog's PIXELS entries.
static int PixelsIndex(int width, int height)
{
   const int sizes[][2] = {{640, 480}, {640, 400}, {320, 240}, {320, 200}};
   for (int i = 0; i < 4; i++)
      if (sizes[i][0] == width && sizes[i][1] == height)
         return i;
   return 0;
}

static bool Black(const Imagen &image)
{
   for (uint32_t p : image.px)
      if (p != 0)
         return false;
   return true;
}

// Whether the image shows the main menu settled: every button's face in
// palette entry 16 at full brightness, where the centred menu puts it.
static bool MenuShown(const Imagen &image, const Paleta &palette)
{
   for (int i = 0; i < 9; i++) {
      Rect b = MainMenuButton(i, image.ancho, image.alto);
      if (image.En(b.x + 4, b.y + 3) != palette[16])
         return false;
   }
   return true;
}

// Frames of a drawing area of this size, other than `dialog`, from the
// first non-black one until the settled menu shows twice, or `seconds`
// pass. Stillness alone is not enough: a loaded machine can hold a frame
// of the opening for a while.
static std::vector<Imagen> Frames(Brisalto &brisalto, const SetupMode &mode, const Imagen &dialog,
                                  const Paleta &palette, double seconds)
{
   std::vector<Imagen> frames;
   Pantalla pantalla;
   double limit = Ahora() + seconds;
   while (Ahora() < limit && brisalto.Vivo()) {
      Rect zone;
      Imagen image = pantalla.BuscarVentana(mode.width, mode.height, &zone) ? pantalla.Capturar(zone) : Imagen();
      bool usable = !image.Vacia() && image.px != dialog.px && !(frames.empty() && Black(image));
      if (usable) {
         bool settled = !frames.empty() && frames.back().px == image.px && MenuShown(image, palette);
         frames.push_back(std::move(image));
         if (settled)
            break;
      }
      Dormir(0.05);
   }
   return frames;
}

// Moves the X pointer to (x, y) of the root window.
static void Point(int x, int y)
{
   std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " >/dev/null 2>&1").c_str());
}

bool EnterSetup(Brisalto &brisalto, const SetupMode &mode, SetupEntry *entry)
{
   SetupPictures pictures;
   std::string error;
   if (!LoadSetupPictures(&pictures, &error)) {
      brisalto.Nota(error);
      return false;
   }
   if (!brisalto.EsperarPantalla(320, 200, 60))
      return false;
   brisalto.Marcar(video::kSetup);
   if (!mode.window)
      brisalto.Marcar(video::kVentana);
   brisalto.Elegir(video::kPixels, PixelsIndex(mode.width, mode.height));
   Imagen dialog = brisalto.Captura("dialogo_video");
   // Off the full screen's drawing area: a button under the pointer would
   // take the focus.
   Point(1023, 767);
   brisalto.Teclas("ctrl+a");
   entry->frames = Frames(brisalto, mode, dialog, pictures.palette, 30);
   brisalto.Nota("opening of the main menu: " + std::to_string(entry->frames.size()) + " frames");
   if (entry->frames.empty() || !MenuShown(entry->frames.back(), pictures.palette))
      return false;
   entry->frames.pop_back();
   if (!brisalto.EsperarPantalla(mode.width, mode.height, 30, &dialog))
      return false;
   // The library's pointer starts at the centre of a window the X pointer
   // never entered; the bottom right corner is clear of every dialog.
   Rect zone = brisalto.Zona();
   Point(zone.x + zone.ancho - 1, zone.y + zone.alto - 1);
   Dormir(0.3);
   entry->settled = brisalto.Captura("menu");
   return true;
}

Rect MainMenuButton(int index, int width, int height)
{
   const int place[9][2] = {{30, 32},  {166, 32}, {30, 60},  {166, 60}, {30, 88},
                            {166, 88}, {30, 116}, {30, 144}, {166, 144}};
   // The buttons span x 30..291 and y 32..167.
   int dx = (width - 261) / 2 - 30, dy = (height - 135) / 2 - 32;
   return {place[index][0] + dx, place[index][1] + dy, 125, 23};
}

std::string MainMenuKeys(int index)
{
   std::string keys;
   for (int i = 0; i <= index; i++)
      keys += "Tab ";
   return keys + "Return";
}

bool LoadSetupPictures(SetupPictures *pictures, std::string *error)
{
   return CargarSetup(Brisalto::DirEjecucion() + "/setup.dat", &pictures->backdrop, &pictures->palette, error);
}

double Brightness(const Imagen &image)
{
   if (image.Vacia())
      return 0;
   double sum = 0;
   for (uint32_t p : image.px) {
      uint32_t r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
      sum += std::max(r, std::max(g, b));
   }
   return sum / static_cast<double>(image.px.size());
}

}  // namespace e2e
