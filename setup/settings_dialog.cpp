/*
 * Turns the setting names of chosen_driver into dialog objects and carries the operator's input
 * back to the configuration. Each input object holds its sound_setting in dp2, and that pointer
 * ties building, the dialog procedures and closing together. Edit fields and the file box change
 * the setting's value text directly, while a flag lives in D_SELECTED and a rate in d1 until the
 * dialog closes. The objects are rebuilt from the start of the one static array on each opening,
 * so only one such dialog can exist at a time.
 */
#include "setup/settings_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "setup/dialog_objects.h"
#include "setup/driver_dialogs.h"
#include "setup/help_line.h"
#include "setup/menu_layers.h"
#include "setup/setup_data.h"
#include "setup/sound_settings.h"
#include "setup/texts.h"

DIALOG settings_dialog[SETTINGS_DIALOG_ROOM];
int settings_ok_index = 0;

// Ascending order, which the search in rate_index_for relies on; a position here is also the d1 of
// the list box.
constexpr int rates[4] = {11025, 22050, 44100, 48000};
static char *rate_texts[4];

// ---- the rate list --------------------------------------------------------

char *rate_list_getter(int index, int *count)
{
   static const char *format = to_current_encoding("%d hz");
   if (index < 0) {
      if (count != nullptr) {
         *count = 4;
      } else {
         // The pointers are cleared so that a later request allocates again; free ignores the
         // texts that were not made.
         for (char *&text : rate_texts) {
            free(text);
            text = nullptr;
         }
      }
      return nullptr;
   }
   if (index >= 4)
      return nullptr;
   // Each text is made on its first request and kept, so the pointer handed to the list box stays
   // valid until the release.
   if (rate_texts[index] == nullptr) {
      rate_texts[index] = static_cast<char *>(malloc(64));
      uszprintf(rate_texts[index], 64, format, rates[index]);
   }
   return rate_texts[index];
}

// For example "22050" gives 1, "30000" gives 2 and "96000" gives 3; the default "-1" gives 2.
int rate_index_for(const char *value)
{
   long rate = ustrtol(value, nullptr, 0);
   if (rate < 1)
      return 2;
   for (int i = 0; i < 4; i++)
      if (rates[i] >= rate)
         return i;
   return 3;
}

int rate_list_proc(int msg, DIALOG *d, int c)
{
   // d_list_proc takes a dp2 that is not null for an array of selection flags and would write into
   // the setting. It is put back afterwards because settings_dialog_handler finds the setting
   // through it.
   void *setting = d->dp2;
   d->dp2 = nullptr;
   int result = d_list_proc(msg, d, c);
   d->dp2 = setting;
   return result;
}

// ---- the file box ---------------------------------------------------------

static bool empty(const char *text)
{
   return ugetc(text) == 0;
}

// The description up to the blank before its first "(", if any: the
// description of "patches" gives "MIDI patch set".
static void file_selector_title(const char *description, char *title, int size)
{
   int length = ustrlen(description);
   int cut = length;
   // Starting at 1 keeps cut from falling below 0 when the text begins with "(".
   for (int i = 1; i < length; i++)
      if (ugetat(description, i) == '(') {
         // In the description of "patches" the "(" has index 15, so cut is 14, the length of the
         // title without the blank.
         cut = i - 1;
         break;
      }
   ustrzncpy(title, size, description, cut);
}

// The library's file selector at its own size (-1, -1; 0, 0 would stretch
// it over the whole screen).
static void select_file(sound_setting *setting)
{
   help_line_reset();
   char title[256];
   file_selector_title(setting->description, title, sizeof title);
   // The file selector edits the path in place; working on a copy leaves value and remembered_path
   // as they were when the operator cancels.
   char path[SETTING_VALUE_SIZE];
   ustrzcpy(path, sizeof path, setting->remembered_path);
   if (file_select_ex(title, path, setting->extensions, sizeof path, -1, -1)) {
      ustrzcpy(setting->value, SETTING_VALUE_SIZE, path);
      ustrzcpy(setting->remembered_path, SETTING_VALUE_SIZE, path);
   }
   // The pointer is hidden while the screen is drawn on. The backdrop also covers the dialog,
   // which the D_REDRAW returned by file_toggle_proc brings back.
   scare_mouse();
   draw_backdrop(screen);
   unscare_mouse();
}

int file_toggle_proc(int msg, DIALOG *d, int c)
{
   sound_setting *setting = static_cast<sound_setting *>(d->dp2);
   // The buffer lives from MSG_START to MSG_END; the null test keeps a repeated MSG_START from
   // allocating a second one and losing the remembered file.
   if (msg == MSG_START && setting->remembered_path == nullptr) {
      setting->remembered_path = static_cast<char *>(malloc(SETTING_VALUE_SIZE));
      ustrzcpy(setting->remembered_path, SETTING_VALUE_SIZE, setting->value);
   } else if (msg == MSG_END) {
      free(setting->remembered_path);
      setting->remembered_path = nullptr;
   }
   int result = d_check_proc(msg, d, c);
   // The object has D_EXIT, so the check box reports its activation as D_CLOSE. That bit is the
   // signal to act here and is removed from the result, or the whole dialog would close.
   if (!(result & D_CLOSE))
      return result;
   if (empty(setting->value)) {
      select_file(setting);
   } else {
      ustrzcpy(setting->remembered_path, SETTING_VALUE_SIZE, setting->value);
      usetc(setting->value, 0);
   }
   // The tick follows the value and not the click, so a cancelled file selector leaves the box
   // clear.
   if (empty(setting->value))
      d->flags &= ~D_SELECTED;
   else
      d->flags |= D_SELECTED;
   return (result & ~D_CLOSE) | D_REDRAW;
}

// ---- building -------------------------------------------------------------

static int object_count = 0;

// Room is kept for OK, Cancel, the help line, the yield object and the end.
static bool room_for(int objects)
{
   // Of 32 slots 27 are left for settings, enough for nine fields of three objects each.
   return object_count + objects <= SETTINGS_DIALOG_ROOM - 5;
}

static void add(const DIALOG &object)
{
   settings_dialog[object_count++] = object;
}

// The setting goes into dp2, where the handler looks for it, and its description into dp3 as the
// help text.
static DIALOG input(DIALOG_PROC proc, int x, int y, int w, int h, int flags, int d1, void *dp, sound_setting *setting)
{
   return {proc, x, y, w, h, 255, 16, 0, flags, d1, 0, dp, setting, const_cast<char *>(setting->description)};
}

// The edit field takes three characters, too few for eight digits; number_in reads the "-1" back
// as the same number.
static void replace_hex_minus_one(sound_setting *setting)
{
   static const char *all_ones = to_current_encoding("FFFFFFFF");
   static const char *minus_one = to_current_encoding("-1");
   if (ustricmp(setting->value, all_ones) == 0)
      ustrzcpy(setting->value, SETTING_VALUE_SIZE, minus_one);
}

static DIALOG input_for(sound_setting *s, int x, int y)
{
   static const char *blank = to_current_encoding(" ");
   static char nothing[8];
   switch (s->kind) {
   case SETTING_HEX:
      replace_hex_minus_one(s);
      // The edit procedure writes into s->value itself, and d1 limits the characters typed: 3 for
      // a port such as 220, 6 for a larger number, 20 for a name.
      return input(d_edit_proc, x + 54, y + 3, 32, 16, 0, 3, s->value, s);
   case SETTING_FLAG:
      return input(d_check_proc, x + 54, y + 3, 32, 16, ustrtol(s->value, nullptr, 0) != 0 ? D_SELECTED : 0, 0,
                   const_cast<char *>(blank), s);
   case SETTING_FILE:
      return input(file_toggle_proc, x + 62, y + 3, 32, 16, D_EXIT | (empty(s->value) ? 0 : D_SELECTED), 0, nothing, s);
   case SETTING_INT:
      return input(d_edit_proc, x + 40, y + 3, 46, 16, 0, 6, s->value, s);
   case SETTING_TEXT:
      return input(d_edit_proc, x + 40, y + 3, 46, 16, 0, 20, s->value, s);
   default:
      return input(d_edit_proc, x + 54, y + 3, 32, 16, 0, 3, s->value, s);
   }
}

static void add_setting(sound_setting *s, int x, int y)
{
   // The rate list is a single object without box or label; every other kind takes three.
   if (s->kind == SETTING_RATE) {
      if (room_for(1))
         add(input(rate_list_proc, x, y - 8, 89, 68, 0, rate_index_for(s->value),
                   reinterpret_cast<void *>(rate_list_getter), s));
      return;
   }
   // A field goes in whole or not at all, so no box or label stands without its input.
   if (!room_for(3))
      return;
   add({d_box_proc, x, y, 89, 22, 255, 16, 0, 0, 0, 0, nullptr, nullptr, nullptr});
   add({d_text_proc, x + 4, y + 3, 0, 0, 255, 16, 0, 0, 0, 0, const_cast<char *>(s->label), nullptr, nullptr});
   add(input_for(s, x, y));
}

static bool is_layout(const char *name)
{
   return uisdigit(ugetat(name, 0)) && uisdigit(ugetat(name, 1));
}

static void add_buttons()
{
   static const char *ok = to_current_encoding("OK");
   static const char *cancel = to_current_encoding("Cancel");
   static const char *use_these = to_current_encoding("Use these parameters");
   // The position of OK depends on the number of fields before it, so it is noted here for
   // settings_dialog_handler to compare with.
   settings_ok_index = object_count;
   add(exit_button(30, 142, 125, 25, ok, use_these));
   // 13 is the carriage return, so Enter presses OK.
   settings_dialog[settings_ok_index].key = 13;
   add(exit_button(166, 142, 125, 25, cancel, go_back_text));
   add(help_line_object());
   add(yield_object());
   add(end_object());
}

// Cells of 100 by 38 pixels, three to a row, shifted by the layout
// directive of two digits (columns, rows) that may start the list.
void build_settings_dialog()
{
   object_count = 0;
   int column = 0, row = 0, cell = 0;
   // The chosen driver must have a list of settings: the entries that build_list makes for no
   // sound and for drivers it does not know hold null there.
   for (const char *const *name = chosen_driver->settings; *name != nullptr; name++) {
      if (is_layout(*name)) {
         int columns = ugetat(*name, 0) - '0', rows = ugetat(*name, 1) - '0';
         // "22" shifts the fields by 50 and 19 pixels, putting the first at x 66, y 49. A digit 0
         // means no shift and is kept out of the division.
         column = columns != 0 ? 100 / columns : 0;
         row = rows != 0 ? 38 / rows : 0;
         continue;
      }
      // Without a shift the fifth field, cell 4, lies at x 116, y 68.
      int x = column + 16 + (cell % 3) * 100, y = row + 30 + (cell / 3) * 38;
      // The cell is counted before the name is looked up, so a name that matches no setting leaves
      // a gap in the grid.
      cell++;
      sound_setting *setting = find_sound_setting(*name);
      if (setting != nullptr && setting->kind != SETTING_DRIVER_ID)
         add_setting(setting, x, y);
   }
   add_buttons();
   open_menu_layer(settings_dialog, settings_dialog_handler, true);
}

// ---- closing --------------------------------------------------------------

// The number in a value text, -1 for an empty one.
static int number_in(const char *value, int base)
{
   return empty(value) ? -1 : static_cast<int>(ustrtol(value, nullptr, base));
}

static void write_field(const DIALOG &object, const sound_setting *s)
{
   switch (s->kind) {
   case SETTING_HEX:
      // Port texts are hexadecimal without a prefix: "220" is the number 544.
      write_setting_number(s, number_in(s->value, 16));
      break;
   case SETTING_FLAG:
      write_setting_number(s, (object.flags & D_SELECTED) ? 1 : 0);
      break;
   case SETTING_FILE:
   case SETTING_TEXT:
      set_config_string("sound", s->name, s->value);
      break;
   case SETTING_RATE:
      // d1 is the selected row of the list; the clamp keeps it within the four rates.
      write_setting_number(s, rates[std::clamp(object.d1, 0, 3)]);
      break;
   default:
      write_setting_number(s, number_in(s->value, 0));
      break;
   }
}

int settings_dialog_handler(int object)
{
   bool accepted = object == settings_ok_index;
   for (DIALOG *d = settings_dialog; d->proc != nullptr; d++) {
      sound_setting *s = static_cast<sound_setting *>(d->dp2);
      // Objects that edit no setting are told apart by a null dp2.
      if (s == nullptr)
         continue;
      if (accepted)
         write_field(*d, s);
      // After OK this takes up the text as the configuration holds it; after Cancel it replaces
      // what was typed with the unchanged entry.
      read_back_setting(s);
   }
   return ACTION_CLOSE;
}
