// The setup utility's sleep between two updates of its layers, and what
// ends it: a key press or release, a mouse event, a tick of the help line
// while the line moves.
#pragma once

// Gives the sleep a wake-up; safe from the library's input handlers and
// timer. One given while nobody sleeps ends the next sleep at once.
void wake_setup();

// Sleeps until a wake-up or `ms` milliseconds (0: does not sleep); takes
// every wake-up given so far. True when there was one.
// C linkage: tests replace it at link time (-Wl,--wrap).
extern "C" bool sleep_until_woken(int ms);

// From now on every key press or release and every mouse event wakes the
// sleep (the library's keyboard_lowlevel_callback and mouse_callback).
void wake_on_input();
