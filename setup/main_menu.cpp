#include "setup/main_menu.h"

#include <cerrno>

#include "setup/driver_dialogs.h"
#include "setup/help_line.h"
#include "setup/joystick.h"
#include "setup/locale.h"
#include "setup/menu_layers.h"
#include "setup/mouse.h"
#include "setup/sound_actions.h"
#include "setup/sound_settings.h"
#include "setup/texts.h"

#define MENU_BUTTON(x, y, label, help) \
   {d_button_proc, x, y, 125, 23, -1, 16, 0, D_EXIT, 0, 0, (void *)label, nullptr, (void *)help}

DIALOG main_menu[] = {
   MENU_BUTTON(30, 32, "Autodetect", "Attempt to autodetect your soundcard (ie. guess :-)"),
   MENU_BUTTON(166, 32, "Test", "Test the current settings"),
   MENU_BUTTON(30, 60, "Digital Driver", "Manually select a driver for playing digital samples"),
   MENU_BUTTON(166, 60, "Midi Driver", "Manually select a driver for playing MIDI music"),
   MENU_BUTTON(30, 88, "Locale", "Select a keyboard layout and system language"),
   MENU_BUTTON(166, 88, "Joystick", "Calibrate your joystick"),
   MENU_BUTTON(30, 116, "Mouse", "Configure your mouse"),
   MENU_BUTTON(30, 144, "Save and Exit",
               "Exit from the program, saving the current settings into the file 'allegro.cfg'"),
   MENU_BUTTON(166, 144, "Just Exit", "Exit from the program, without saving the current settings"),
   {help_line_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_yield_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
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
   static const char *ok = to_current_encoding("Ok");
   help_line_reset();
   alert(heading, error == EFAULT ? write_failed : ustrerror(error), not_saved, ok, nullptr, 0, 0);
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
