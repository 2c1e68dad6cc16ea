// Our digital drivers, for the registration in controladores.cpp and for
// tests that look at them.
#pragma once

#include <allegro.h>

constexpr int DIGI_SIMU = AL_ID('S', 'I', 'M', 'U');

// Each returns its driver record, filled on the first call.
DIGI_DRIVER *ControladorSimu();
DIGI_DRIVER *ControladorAlsa();
DIGI_DRIVER *ControladorOss();
