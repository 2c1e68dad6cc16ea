/*
 * Runs the utility from loading its data to releasing it. The data comes first because the font
 * and the backdrop are taken from it; the settings are read before the main menu opens, and the
 * loop then runs until update_menu_layers reports the end.
 */
#include "setup/setup.h"

#include <allegro.h>

#include "setup/config_file.h"
#include "setup/help_line.h"
#include "setup/locale.h"
#include "setup/main_menu.h"
#include "setup/menu_layers.h"
#include "setup/mouse_range.h"
#include "setup/settings_dialog.h"
#include "setup/setup_data.h"
#include "setup/texts.h"

static void report_missing_data()
{
   // setup_main has made the palette black, so the alert would be invisible without this.
   set_palette(default_palette);
   alert(to_current_encoding("Error loading setup.dat"), nullptr, nullptr, to_current_encoding("OK"), nullptr, 13, 0);
}

static void release_everything(FONT *previous_font)
{
   rate_list_getter(-1, nullptr);
   destroy_bitmap(setup_buffer);
   setup_buffer = nullptr;
   release_locale_lists();
   set_mouse_range(0, 0, SCREEN_W - 1, SCREEN_H - 1);
   // The font in use belongs to the datafile, so the previous one must be back before the
   // unloading.
   font = previous_font;
   unload_datafile(setup_data);
   setup_data = nullptr;
   help_line_run_timer(false);
}

int setup_main()
{
   set_palette(black_palette);
   setup_data = load_setup_data();
   if (setup_data == nullptr) {
      report_missing_data();
      return 1;
   }
   keep_mouse_off_title_and_help_line();
   FONT *previous_font = font;
   font = static_cast<FONT *>(setup_data[SETUP_FONT].dat);
   help_line_start();
   setup_buffer = create_bitmap(SCREEN_W, SCREEN_H);
   char config_path[1024];
   find_config_file(config_path, sizeof config_path);
   read_settings(config_path);
   convert_dialogs();
   setup_status = 0;
   open_menu_layer(main_menu, main_menu_handler, false);
   menu_level = 1;
   while (update_menu_layers())
      wait_menu_layers();
   release_everything(previous_font);
   return setup_status;
}
