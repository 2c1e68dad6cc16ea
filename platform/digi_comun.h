// What every digital driver of ours shares, whatever its device: the rule
// that puts the input on the driver that plays, and a refused install.
#pragma once

#include <allegro.h>

#include <string>

// The detect method's rule for the input side: the capture is installed on
// the driver that plays, so install_sound_input with DIGI_AUTODETECT (which
// the library resolves by walking the whole list, whatever its autodetect
// flags) lands on the same back end as install_sound.
int EntradaSigueSalida(DIGI_DRIVER *controlador);

// An install refused: `motivo` into allegro_error; returns -1.
int RechazarInstalacion(const std::string &motivo);
