/*
 * Confines the pointer through the library's mouse range, computed from the current screen size.
 */
#include "setup/mouse_range.h"

#include <allegro.h>

void keep_mouse_off_title_and_help_line()
{
   set_mouse_range(0, 20, SCREEN_W - 1, SCREEN_H - 32);
}
