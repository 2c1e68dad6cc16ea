#include "setup/mouse.h"

#include <allegro/internal/aintern.h>

#include "setup/alert_ok.h"
#include "setup/dialog_objects.h"
#include "setup/driver_lists.h"
#include "setup/help_line.h"
#include "setup/menu_layers.h"
#include "setup/mouse_detection.h"
#include "setup/mouse_range.h"
#include "setup/texts.h"

constexpr int mouse_list_object = 2;
constexpr int detect_object = 3;

// The list box of either variant, at x and w by 84 pixels.
static DIALOG mouse_list(int x, int w)
{
   return exit_list(d_list_proc, x, 36, w, 84, reinterpret_cast<void *>(mouse_list_getter), "Select a type of mouse");
}

DIALOG mouse_dialog[] = {
   ok_button(132, "Use this mouse type"),
   cancel_button(132),
   mouse_list(70, 181),
   help_line_object(),
   yield_object(),
   end_object(),
};

DIALOG mouse_detect_dialog[] = {
   ok_button(132, "Use this mouse type"),
   cancel_button(132),
   mouse_list(30, 151),
   exit_button(192, 36, 125, 25, "Detect", "Attempt to detect the type of your mouse"),
   help_line_object(),
   yield_object(),
   end_object(),
};

// The variant the last "Mouse" choice opened.
static DIALOG *shown_dialog = mouse_dialog;

const char *mouse_list_getter(int index, int *list_size)
{
   return driver_list_name<MOUSE_DRIVER>(get_mouse_driver_list, index, list_size);
}

int mouse_action()
{
   shown_dialog = (system_driver->id == SYSTEM_LINUX) ? mouse_detect_dialog : mouse_dialog;
   shown_dialog[mouse_list_object].d1 = find_driver_entry(get_mouse_driver_list, _mouse_type);
   open_menu_layer(shown_dialog, mouse_dialog_handler, false);
   return ACTION_NONE;
}

// The library's reason, or ours when it gives none.
static void alert_install_error(const char *reason)
{
   static const char *error = to_current_encoding("Error:");
   static const char *unknown = to_current_encoding("The mouse driver could not be installed");
   help_line_reset();
   alert_ok(error, ugetc(reason) ? reason : unknown, nullptr);
}

// The driver of that list entry in place of the current one; when it fails,
// the previous one comes back, so the operator keeps a mouse.
static void install_mouse_entry(int index)
{
   int chosen;
   if (!driver_entry_id(get_mouse_driver_list, index, &chosen))
      return;
   int previous = _mouse_type;
   remove_mouse();
   _mouse_type = chosen;
   if (install_mouse() >= 0)
      return;
   char reason[ALLEGRO_ERROR_SIZE];
   ustrzcpy(reason, sizeof reason, allegro_error);
   _mouse_type = previous;
   install_mouse();
   alert_install_error(reason);
}

int mouse_dialog_handler(int object)
{
   if (object == 0 || object == mouse_list_object)
      install_mouse_entry(shown_dialog[mouse_list_object].d1);
   else if (object == detect_object && shown_dialog == mouse_detect_dialog)
      install_mouse_entry(detect_mouse_driver());
   // A newly installed mouse roams the whole screen.
   keep_mouse_off_title_and_help_line();
   return ACTION_CLOSE;
}

void write_mouse_settings()
{
   set_config_id("mouse", "mouse", _mouse_type);
}
