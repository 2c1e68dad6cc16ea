/*
 * Offers the joystick types in a list dialog and hands the chosen one to the calibration. The
 * action turns the current type into a list index, and the handler turns the selected index back
 * into a type through the same driver list, so the two stay in step.
 */
#include "setup/joystick.h"

#include <allegro/internal/aintern.h>

#include "setup/dialog_objects.h"
#include "setup/driver_lists.h"
#include "setup/joystick_calibration.h"
#include "setup/menu_layers.h"

constexpr int joystick_list_object = 2;

DIALOG joystick_dialog[] = {
   ok_button(132, "Use this joystick type"),
   cancel_button(132),
   exit_list(d_list_proc, 60, 36, 201, 84, reinterpret_cast<void *>(joystick_list_getter), "Select a type of joystick"),
   help_line_object(),
   yield_object(),
   end_object(),
};

const char *joystick_list_getter(int index, int *list_size)
{
   return driver_list_name<JOYSTICK_DRIVER>(get_joystick_driver_list, index, list_size);
}

// The type in use: that of the installed joystick (keeping its calibration),
// else what autodetection finds.
static int current_joystick_type()
{
   if (_joystick_installed)
      return _joy_type;
   // The detected type is known only after an install, so the driver is installed briefly and the
   // type read before it is removed.
   install_joystick(JOY_TYPE_AUTODETECT);
   int type = _joy_type;
   remove_joystick();
   return type;
}

int joystick_action()
{
   joystick_dialog[joystick_list_object].d1 = find_driver_entry(get_joystick_driver_list, current_joystick_type());
   open_menu_layer(joystick_dialog, joystick_dialog_handler, false);
   return ACTION_NONE;
}

int joystick_dialog_handler(int object)
{
   if (object != 0 && object != joystick_list_object)
      return ACTION_CLOSE;
   int type;
   // An index outside the list yields no type, and the dialog then closes without calibrating.
   if (driver_entry_id(get_joystick_driver_list, joystick_dialog[joystick_list_object].d1, &type))
      calibrate_joysticks(type);
   return ACTION_CLOSE;
}

void write_joystick_settings()
{
   if (_joystick_installed)
      save_joystick_data(nullptr);
}
