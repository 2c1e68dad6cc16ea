// The library's background thread under X. The library's own one (its
// pthreads background manager) wakes every millisecond and runs its X
// handler (input, window events, and sending what was drawn) every 10 ms:
// about 1000 wake-ups a second in every screen, idle or not. Ours runs the
// handler only when there is something for it: input on the X connection, a
// request drawn and waiting in Xlib's buffer (US_FONDO_X_VOLCADO after it,
// at most every MS_FONDO_X_MINIMO); at the library's pace, every MS_FONDO_X_PASO, while
// events wait that Xlib has already read off the connection or the handler
// left for a later run, and while the library counts the handler's runs
// after a warp of the pointer (a mode change); else it sleeps, up to
// MS_FONDO_X_QUIETO.
#pragma once

// Puts our background manager in place of the library's. Call it before
// allegro_init (the library takes its pthreads manager at start-up, and
// this fills that manager with ours).
void InstalarFondoX();

// Shortest time between two runs of the background functions (input
// floods and bursts of drawing are handled in one go), the time between two
// runs while events wait in Xlib's queue, and the longest sleep.
constexpr int MS_FONDO_X_MINIMO = 5;
constexpr int MS_FONDO_X_PASO = 10;
constexpr int MS_FONDO_X_QUIETO = 250;
// How long after the first request drawn since the last run the run comes,
// in microseconds: the drawing that made it is over by then.
constexpr int US_FONDO_X_VOLCADO = 1000;
