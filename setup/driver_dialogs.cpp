/*
 * Lets the user pick a digital or MIDI driver from one shared dialog and stores the pick in the
 * sound settings. A menu action points current_driver_list at its list, preselects the configured
 * driver and opens the layer. The list getter, the list procedure and the handler all read that
 * pointer, so it must be set before the dialog opens.
 */
#include "setup/driver_dialogs.h"

#include <algorithm>

#include "setup/dialog_objects.h"
#include "setup/menu_layers.h"
#include "setup/settings_dialog.h"
#include "setup/texts.h"

DIALOG driver_dialog[] = {
   ok_button(132, "Use this driver"),
   cancel_button(132),
   exit_list(driver_list_proc, 20, 36, 281, 84, reinterpret_cast<void *>(driver_list_getter), nullptr),
   help_line_object(),
   yield_object(),
   end_object(),
};

driver_choice *current_driver_list = digital_drivers;
driver_choice *chosen_driver = nullptr;

// The entry a list selection designates, within the list.
static driver_choice *entry_at(int selection)
{
   int last = driver_list_length(current_driver_list) - 1;
   // With 5 entries a selection of 7 gives entry 4 and -1 gives entry 0. The list must hold at
   // least one entry, as clamp needs an upper bound not below the lower.
   return &current_driver_list[std::clamp(selection, 0, last)];
}

char *driver_list_getter(int index, int *count)
{
   static const char *present_format = to_current_encoding("- %s");
   static const char *absent_format = to_current_encoding("%s");
   // One buffer serves every row, so a returned name lasts only until the next call.
   static char text[256];
   int length = driver_list_length(current_driver_list);
   if (index < 0) {
      if (count != nullptr)
         *count = length;
      return nullptr;
   }
   if (index >= length)
      return nullptr;
   const driver_choice &entry = current_driver_list[index];
   uszprintf(text, sizeof text, entry.present ? present_format : absent_format, entry.name);
   return text;
}

int driver_list_proc(int msg, DIALOG *d, int c)
{
   int result = d_list_proc(msg, d, c);
   // Read after the library's procedure, which may have moved d1, so the help text follows the new
   // selection.
   d->dp3 = const_cast<char *>(entry_at(d->d1)->description);
   return result;
}

// Opens the driver choice on the configured driver, or on no sound when
// the configured one is not in the list.
static int choose_driver(driver_choice *list, const char *key)
{
   current_driver_list = list;
   int id = get_config_id("sound", key, -1);
   int length = driver_list_length(list);
   // This fallback relies on the no-sound entry being the last of the list.
   int selection = length - 1;
   for (int i = 0; i < length; i++)
      if (list[i].id == id) {
         selection = i;
         break;
      }
   driver_dialog[2].d1 = selection;
   open_menu_layer(driver_dialog, driver_dialog_handler, false);
   return ACTION_NONE;
}

// The key of the current list's driver.
static const char *card_key(const driver_choice *list)
{
   static const char *digital = to_current_encoding("digi_card");
   static const char *midi = to_current_encoding("midi_card");
   // Told apart by address: a list other than digital_drivers counts as MIDI.
   return list == digital_drivers ? digital : midi;
}

int digital_driver_action()
{
   return choose_driver(digital_drivers, card_key(digital_drivers));
}

int midi_driver_action()
{
   return choose_driver(midi_drivers, card_key(midi_drivers));
}

int driver_dialog_handler(int object)
{
   if (object != 0 && object != 2)
      return ACTION_CLOSE;
   chosen_driver = entry_at(driver_dialog[2].d1);
   sound_setting *card = find_sound_setting(card_key(current_driver_list));
   write_setting_number(card, chosen_driver->id);
   read_back_setting(card);
   if (chosen_driver->settings == nullptr)
      return ACTION_CLOSE;
   build_settings_dialog();
   return ACTION_NONE;
}
