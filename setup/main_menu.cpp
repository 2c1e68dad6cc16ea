#include "setup/main_menu.h"

#include <cerrno>

#include "setup/alert_ok.h"
#include "setup/dialog_objects.h"
#include "setup/driver_dialogs.h"
#include "setup/help_line.h"
#include "setup/joystick.h"
#include "setup/locale.h"
#include "setup/menu_layers.h"
#include "setup/mouse.h"
#include "setup/sound_actions.h"
#include "setup/sound_settings.h"
#include "setup/texts.h"

static constexpr DIALOG menu_button(int x, int y, const char *label, const char *help)
{
   return exit_button(x, y, 125, 23, label, help);
}

DIALOG main_menu[] = {
   menu_button(30, 32, "Autodetect", "Attempt to autodetect your soundcard (ie. guess :-)"),
   menu_button(166, 32, "Test", "Test the current settings"),
   menu_button(30, 60, "Digital Driver", "Manually select a driver for playing digital samples"),
   menu_button(166, 60, "Midi Driver", "Manually select a driver for playing MIDI music"),
   menu_button(30, 88, "Locale", "Select a keyboard layout and system language"),
   menu_button(166, 88, "Joystick", "Calibrate your joystick"),
   menu_button(30, 116, "Mouse", "Configure your mouse"),
   menu_button(30, 144, "Save and Exit",
               "Exit from the program, saving the current settings into the file 'allegro.cfg'"),
   menu_button(166, 144, "Just Exit", "Exit from the program, without saving the current settings"),
   help_line_object(),
   yield_object(),
   end_object(),
};

int setup_status = 0;

void convert_dialogs()
{
   static bool converted = false;
   if (converted)
      return;
   converted = true;
   convert_go_back_text();
   convert_dialog_texts(main_menu);
   convert_dialog_texts(test_dialog);
   convert_dialog_texts(driver_dialog);
   convert_dialog_texts(locale_dialog);
   convert_dialog_texts(joystick_dialog);
   convert_dialog_texts(mouse_dialog);
   convert_dialog_texts(mouse_detect_dialog);
}

static const char *config_file_name()
{
   static const char *name = to_current_encoding("allegro.cfg");
   return name;
}

void read_settings()
{
   set_config_file(config_file_name());
   read_sound_settings();
   read_locale_settings();
   build_driver_lists();
   start_working_configuration();
}

// The library reports a failed write of the whole file as EFAULT, a file
// that cannot be opened with the system's reason.
static void report_save_failure(int error)
{
   static const char *heading = to_current_encoding("Error saving allegro.cfg:");
   static const char *write_failed = to_current_encoding("could not write it (disk full?)");
   static const char *not_saved = to_current_encoding("The settings were not saved.");
   help_line_reset();
   alert_ok(heading, error == EFAULT ? write_failed : ustrerror(error), not_saved);
}

void save_settings()
{
   set_config_file(config_file_name());
   write_locale_settings();
   write_mouse_settings();
   save_sound_settings();
   write_joystick_settings();
   *allegro_errno = 0;
   flush_config_file();
   if (*allegro_errno != 0) {
      setup_status = 2;
      report_save_failure(*allegro_errno);
   }
}

int main_menu_handler(int object)
{
   switch (object) {
   case 0:
      return autodetect_action();
   case 1:
      return test_action();
   case 2:
      return digital_driver_action();
   case 3:
      return midi_driver_action();
   case 4:
      return locale_action();
   case 5:
      return joystick_action();
   case 6:
      return mouse_action();
   case 7:
      save_settings();
      return ACTION_CLOSE;
   default:
      return ACTION_CLOSE;
   }
}
