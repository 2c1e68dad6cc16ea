// Our digital drivers, for the registration in controladores.cpp and for
// tests that look at them.
#pragma once

#include <allegro.h>

#include <string>

#define DIGI_SIMU AL_ID('S', 'I', 'M', 'U')

// Each returns its driver record, filled on the first call.
DIGI_DRIVER *ControladorSimu();
DIGI_DRIVER *ControladorAlsa();
DIGI_DRIVER *ControladorOss();

// The detect method's rule for the input side, shared by our drivers: the
// capture is installed on the driver that plays, so install_sound_input with
// DIGI_AUTODETECT (which the library resolves by walking the whole list,
// whatever its autodetect flags) lands on the same back end as install_sound.
int EntradaSigueSalida(DIGI_DRIVER *controlador);

// An install refused: `motivo` into allegro_error; returns -1.
int RechazarInstalacion(const std::string &motivo);
