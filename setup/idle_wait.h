// The setup utility's sleep between two updates of its layers, and what
// ends it: a key press or release, a mouse event, a tick of the help line
// while the line moves.
#pragma once

#include "base/despertador.h"

// The despertador of that sleep (base/despertador.h): the help line's
// ticks and, once wake_on_input has run, the input handlers wake it.
extern int setup_waker;

// From now on every key press or release and every mouse event wakes the
// sleep (the library's keyboard_lowlevel_callback and mouse_callback).
void wake_on_input();
