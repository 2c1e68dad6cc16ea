// The library's agnostic system driver (SYSTEM_NONE) as the unit tests and
// benchmarks run it: headless, with a digital sound driver of their own.
#pragma once

#include <allegro.h>

// The program's start without a display (IniciarSistemaSinPantalla) with
// `digi` as its only digital driver, under digi->id. Returns what
// install_allegro returns. Anything else of system_none (a message hook) is
// the caller's to set before.
int InstalarSistemaPrueba(DIGI_DRIVER *digi);
