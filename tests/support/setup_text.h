// Texts of the setup utility as the end-to-end tests look for them on the
// screen: drawn with setup.dat's font, then found in a screenshot.
#pragma once

#include "tests/support/datos.h"
#include "tests/support/pantalla.h"

#include <string>

namespace e2e {

// The text in the setup font in the font's own colours: the palette entry
// of each glyph pixel, 0 where there is none; cut to the glyphs' ink.
bool SetupTextMask(const std::string &setupDat, const std::string &text, Mapa8 *mask, std::string *error);

// Where the image shows the text: in the font's own colours through
// `palette`, or, without one, in any single colour. No pixel of its box
// outside the glyphs has a colour of the glyphs. The top and bottom rows of
// ink are not compared (a selected list entry has a frame along them).
bool FindText(const Imagen &image, const Mapa8 &mask, const Paleta *palette, Rect *where);

}  // namespace e2e
