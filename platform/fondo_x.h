// The library's background thread under X. The library's own one (its
// pthreads background manager) wakes every millisecond and runs its X
// handler (input, window events, and sending what was drawn) every 10 ms:
// about 1000 wake-ups a second in every screen, idle or not. Ours runs the
// handler at the same pace, MS_FONDO_X_QUIETO, and sleeps between two runs;
// input on the X connection and a request drawn and waiting in Xlib's
// buffer run it sooner, at most every MS_FONDO_X_MINIMO. (Sleeping longer
// while nothing comes lost mouse clicks in the dialogs: motion and button
// events that another thread's reply read off the connection wait in
// Xlib's queue without waking the poll.)
#pragma once

// Puts our background manager in place of the library's. Call it before
// allegro_init (the library takes its pthreads manager at start-up, and
// this fills that manager with ours).
void InstalarFondoX();

// Shortest time between two runs of the background functions (input
// floods and bursts of drawing are handled in one go), and the longest
// sleep.
constexpr int MS_FONDO_X_MINIMO = 5;
constexpr int MS_FONDO_X_QUIETO = 10;
