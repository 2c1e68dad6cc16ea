// The setup utility of the real program in the end-to-end tests: entered
// through the video dialog's SETUP box, driven with keys, and compared with
// the setup data it draws from.
#pragma once

#include "tests/support/corrida.h"
#include "tests/support/datos.h"
#include "tests/support/pantalla.h"

#include <string>
#include <vector>

namespace e2e {

// The screen chosen in the video dialog for the utility.
struct SetupMode {
   int width = 320, height = 200;
   bool window = true;  // VENTANA ticked; otherwise the library's full screen
};

// What the chosen screen showed from its first frame until the main menu
// settled.
struct SetupEntry {
   std::vector<Imagen> frames;  // about every 50 ms, from the first non-black one
   Imagen settled;              // with the pointer in the corner
};

// Waits for the video dialog, ticks SETUP, chooses the screen and closes the
// dialog with Ctrl+A; keeps the frames of the main menu's opening until the
// menu shows settled (every button in place at full brightness); then moves
// the pointer to the screen's bottom right corner, where no button takes
// the focus under it (screenshots "dialogo_video" and "menu"). False when
// the dialog or the menu did not show.
bool EnterSetup(Brisalto &brisalto, const SetupMode &mode, SetupEntry *entry);

// Main-menu button `index` (0 "Autodetect" .. 8 "Just Exit") on a screen of
// this size, centred as the utility centres its dialogs.
Rect MainMenuButton(int index, int width, int height);

// The keys that press main-menu button `index` in a menu without focus:
// Tab to it, then Return.
std::string MainMenuKeys(int index);

// setup.dat of the run directory: its backdrop and palette.
struct SetupPictures {
   Mapa8 backdrop;
   Paleta palette;
};
bool LoadSetupPictures(SetupPictures *pictures, std::string *error);

// How far a screen is from the setup palette's black: the mean of its
// pixels' brightest component.
double Brightness(const Imagen &image);

}  // namespace e2e
