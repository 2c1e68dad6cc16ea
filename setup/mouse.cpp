#include "setup/mouse.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "setup/menu_layers.h"

// The mouse dialog is not built yet: the main menu stays as it is.
int mouse_action() { return ACTION_NONE; }

void write_mouse_settings() { set_config_id("mouse", "mouse", _mouse_type); }
