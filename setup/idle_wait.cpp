/*
 * Routes the library's keyboard and mouse callbacks to one shared waker.
 */
#include "setup/idle_wait.h"

#include <allegro.h>

int setup_waker = CrearDespertador();

static void input_arrived(int)
{
   Despertar(setup_waker);
}

void wake_on_input()
{
   keyboard_lowlevel_callback = input_arrived;
   mouse_callback = input_arrived;
}
