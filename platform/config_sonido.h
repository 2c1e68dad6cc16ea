// Settings of our back ends, read from section "sound" of the library's
// configuration (allegro.cfg beside the executable, the user's files).
#pragma once

#include <string>

// The text of `clave`, or `porDefecto` when absent or empty.
std::string TextoSonido(const char *clave, const char *porDefecto);

// The integer of `clave`, or `porDefecto` when absent.
int EnteroSonido(const char *clave, int porDefecto);

// The output rate of sound_freq, or `porDefecto` when it gives no positive
// rate: absent, -1 (the library's "default", which the setup utility
// writes when no rate was chosen), 0, a blank or not a number.
int FrecuenciaSonido(int porDefecto);

// `ruta` as given when absolute, else resolved against the current working
// directory. An empty text stays empty.
std::string RutaAbsoluta(const std::string &ruta);
