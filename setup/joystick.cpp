#include "setup/joystick.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "setup/menu_layers.h"

// The joystick dialog is not built yet: the main menu stays as it is.
int joystick_action() { return ACTION_NONE; }

void write_joystick_settings() {
  if (_joystick_installed) save_joystick_data(nullptr);
}
