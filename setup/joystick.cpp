#include "setup/joystick.h"

#include <allegro/internal/aintern.h>

#include "setup/driver_lists.h"
#include "setup/help_line.h"
#include "setup/joystick_calibration.h"
#include "setup/menu_layers.h"
#include "setup/texts.h"

static const int joystick_list_object = 2;

DIALOG joystick_dialog[] = {
    {d_button_proc, 30, 132, 125, 25, -1, 16, 0, D_EXIT, 0, 0, (void *)"OK", nullptr,
     (void *)"Use this joystick type"},
    {d_button_proc, 166, 132, 125, 25, -1, 16, 0, D_EXIT, 0, 0, (void *)"Cancel", nullptr,
     go_back_text},
    {d_list_proc, 60, 36, 201, 84, 255, 16, 0, D_EXIT, 0, 0, (void *)joystick_list_getter, nullptr,
     (void *)"Select a type of joystick"},
    {help_line_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_yield_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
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
   install_joystick(JOY_TYPE_AUTODETECT);
   int type = _joy_type;
   remove_joystick();
   return type;
}

int joystick_action()
{
   joystick_dialog[joystick_list_object].d1 =
       find_driver_entry(get_joystick_driver_list, current_joystick_type());
   open_menu_layer(joystick_dialog, joystick_dialog_handler, false);
   return ACTION_NONE;
}

int joystick_dialog_handler(int object)
{
   if (object != 0 && object != joystick_list_object)
      return ACTION_CLOSE;
   int type;
   if (driver_entry_id(get_joystick_driver_list, joystick_dialog[joystick_list_object].d1, &type))
      calibrate_joysticks(type);
   return ACTION_CLOSE;
}

void write_joystick_settings()
{
   if (_joystick_installed)
      save_joystick_data(nullptr);
}
