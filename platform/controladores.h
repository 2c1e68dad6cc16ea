// Our digital sound drivers (playback and capture) and the hooks that let
// the library run without a display.
#pragma once

// Under a real system driver (X): registers our drivers into the library
// after allegro_init(), so install_sound / install_sound_input find them.
void RegistrarControladoresSonido();

// Without a display: installs the library's agnostic system driver with our
// mutex, timer, sound and keyboard hooks. 0 on success.
int IniciarSistemaSinPantalla();
