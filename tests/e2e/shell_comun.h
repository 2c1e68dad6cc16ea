// What the shell's end-to-end tests share: the library's message window and
// the labels of the option dialogs on a screenshot.
#pragma once

#include "tests/support/corrida.h"
#include "tests/support/pantalla.h"

#include <cstdint>
#include <string>

namespace e2e {

// Under X the library shows its messages in an xmessage window and waits
// for its button. Waits for that window, keeps a screenshot of the whole X
// screen as <artefactos>/<nombre>.png, and presses the button (Return).
// False if no such window showed within `segundos`.
bool CerrarMensaje(Brisalto &brisalto, const std::string &nombre, double segundos = 30);

// Whether the library's message window is on the X screen, waiting up to
// `segundos` for it.
bool EsperarVentanaMensaje(double segundos);

// Share of the pixels of `texto`, drawn in the library's 8x8 font with its
// top-left corner at (x, y) of `pantalla`, that show `color` (0 if the text
// does not fit on it).
double TextoEn(const Imagen &pantalla, const std::string &texto, int x, int y, uint32_t color);

// Whether a window of this size is on the X screen now.
bool HayVentana(int ancho, int alto);

}  // namespace e2e
