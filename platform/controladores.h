// Our digital sound drivers (playback and capture) and the hooks that let
// the library run without a display.
#pragma once

struct _DRIVER_INFO;

// Under a real system driver (X): registers our drivers into the library
// after allegro_init(), so install_sound / install_sound_input find them.
void RegistrarControladoresSonido();

// Without a display: installs the library's agnostic system driver with our
// mutex and timer hooks, the executable's name and resources (where
// allegro.cfg is found) and our digital drivers, or the list that
// `controladoresDigi` gives (a test's own driver). 0 on success.
int IniciarSistemaSinPantalla(_DRIVER_INFO *(*controladoresDigi)() = nullptr);
