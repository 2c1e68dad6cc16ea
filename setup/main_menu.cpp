/*
 * Runs the main menu and moves the settings between allegro.cfg and memory. read_settings
 * remembers the path that save_settings uses later, so it has to run first. Each button's index
 * selects an action in main_menu_handler; most open a further dialog or start a test, while the
 * last two close the menu. Saving lets the settings modules write into an empty configuration,
 * collects the resulting keys and merges them into the file's present text. A failed save is shown
 * to the operator and kept in setup_status.
 */
#include "setup/main_menu.h"

#include <string>
#include <vector>

#include "base/claves_config.h"
#include "base/fichero_normal.h"
#include "setup/alert_ok.h"
#include "setup/config_file.h"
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

// The order of the buttons is the numbering main_menu_handler switches on, from Autodetect at 0 to
// Just Exit at 8. Moving or inserting one means changing the cases too.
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
   // Keeps a second call from converting texts that are already in the current encoding.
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

// The allegro.cfg of this run, found at entry.
static char config_path[1024];

void read_settings(const char *path)
{
   ustrzcpy(config_path, sizeof config_path, path);
   std::string text;
   read_config_file(config_path, &text);
   // The text must be the current configuration before the settings are read, since
   // read_locale_settings looks its keys up there. With an empty text it falls back to "us" and
   // "en".
   set_config_data(text.data(), static_cast<int>(text.size()));
   read_sound_settings();
   read_locale_settings();
   build_driver_lists();
   start_working_configuration();
}

static void report_save_failure(int error)
{
   static const char *heading = to_current_encoding("Error saving allegro.cfg:");
   static const char *not_regular = to_current_encoding("not a regular file");
   static const char *not_saved = to_current_encoding("The settings were not saved.");
   help_line_reset();
   // NO_ES_NORMAL is told apart first because it has a message of its own; other codes go to
   // ustrerror as system error numbers.
   alert_ok(heading, error == NO_ES_NORMAL ? not_regular : ustrerror(error), not_saved);
}

// What Save and Exit writes, in its order: the keys the settings give when
// written into an empty configuration, section by section.
static std::vector<ClaveConfig> keys_to_save()
{
   // Starting empty makes the listing below return just what the four writers set. Keys left from
   // the working configuration would otherwise end up in the file. The order of the calls is the
   // order of the keys.
   set_config_data("", 0);
   write_locale_settings();
   write_mouse_settings();
   save_sound_settings();
   write_joystick_settings();
   std::vector<ClaveConfig> keys;
   const char **sections = nullptr;
   int section_count = list_config_sections(&sections);
   for (int i = 0; i < section_count; i++) {
      std::string section = sections[i];
      // Allegro lists a section with its brackets: "[system]" has 8 characters, and the 6 from
      // position 1 give "system", the bare name kept with the key.
      if (section.size() >= 2 && section.front() == '[' && section.back() == ']')
         section = section.substr(1, section.size() - 2);
      const char **names = nullptr;
      int count = list_config_entries(section.c_str(), &names);
      for (int j = 0; j < count; j++)
         keys.push_back({section, names[j], get_config_string(section.c_str(), names[j], "")});
      // The listing calls allocate these arrays and the caller releases them; the pointer stays
      // null when there was nothing to list.
      if (names != nullptr)
         free_config_entries(&names);
   }
   if (sections != nullptr)
      free_config_entries(&sections);
   return keys;
}

// The file as it is now, with the keys set, replaces it whole; the current
// configuration holds that text afterwards.
void save_settings()
{
   std::vector<ClaveConfig> keys = keys_to_save();
   std::string text;
   // The file is read again at this point, so what it holds besides these keys is carried over,
   // including changes made since the program started.
   int error = read_config_file(config_path, &text);
   text = PonerClavesConfig(text, keys);
   // A file that could not be read is not overwritten, and the read error is the one reported.
   if (error == 0)
      error = write_config_file(config_path, text);
   // keys_to_save left just its own keys in the current configuration; this puts the merged text
   // there, also when the write failed.
   set_config_data(text.data(), static_cast<int>(text.size()));
   if (error != 0) {
      setup_status = 2;
      report_save_failure(error);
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
      // The menu closes even when saving failed; by then the alert has been shown and setup_status
      // is 2.
      save_settings();
      return ACTION_CLOSE;
   // Just Exit (8) and Escape (-1) both arrive here and leave the file untouched.
   default:
      return ACTION_CLOSE;
   }
}
