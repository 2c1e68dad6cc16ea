// The option dialogs in the library's dialog player, asleep between two
// updates: a key, a mouse event or the player's wait for a double click
// wakes them, so a dialog left open costs nothing while nobody comes.
#pragma once

#include <allegro.h>

// The library's do_dialog, sleeping: shows the mouse on the screen for the
// dialog (as do_dialog does), runs the dialog until an object closes it or
// Escape, and returns that object's index (-1 for Escape).
int HacerDialogo(DIALOG *dialogo, int foco);

// How long the loop may sleep before the next update, in ms (0: none): a
// short while while the player waits to tell a double click from a click
// (it takes no key meanwhile); not at all while a key waits in the
// library's buffer; a short while when an input came just now (it may reach
// the library's state a moment after it wakes the loop) or when an object
// waits to be drawn again (the player draws it at its next update); else
// until the next input.
int EsperaDialogo(const DIALOG_PLAYER *jugador, int teclaEsperando, int entradaReciente);

// The sleeps' figures.
constexpr int MS_DIALOGO_QUIETO = 1000;  // only bounds a sleep should a wake-up be missed
constexpr int MS_DIALOGO_SONDEO = 10;    // after an input, and through a double click's wait
