// Bringing the library up, and the 320x200 screen of the video dialog.
#pragma once

// Start-up steps 1 to 3. The interactive start uses the system driver the
// library detects (X) and registers our sound drivers into it; the start
// with arguments always uses the agnostic system driver with our hooks, so
// it runs with or without an X server. A library that cannot start ends the
// program with one line on stderr and status 255.
void IniciarBiblioteca(int conArgumentos);

// Start-up steps 5 to 7: 8-bit colour, the 320x200 dialog screen (with the
// library's windowed, full-screen and safe fallbacks; none is fatal),
// keyboard, timer and mouse.
void PonerPantallaDialogo();
