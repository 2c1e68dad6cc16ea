/*
 * Keeps the ids of the keyboard layout and the message language, lets the operator pick both in
 * one dialog and carries them to and from the configuration. read_locale_settings fills the two
 * ids, and locale_action looks them up in the lists to preselect an entry before it opens the
 * dialog. When the dialog closes, its handler copies the selected ids back, and
 * write_locale_settings stores them later. The two descriptors point at the global arrays, counts
 * and list boxes, so the generic list code and this dialog work on the same state.
 */
#include "setup/locale.h"

#include "setup/dialog_objects.h"
#include "setup/locale_lists.h"
#include "setup/menu_layers.h"
#include "setup/texts.h"

char current_keyboard[256];
char current_language[256];

// An id and its display name share one index. The entries below the count are heap strings, which
// release_locale_lists frees.
char *keyboard_ids[256];
char *keyboard_names[256];
int keyboard_count = 0;
char *language_ids[256];
char *language_names[256];
int language_count = 0;

// Positions in locale_dialog, with OK at 0 and Cancel at 1. An object inserted before the lists
// shifts these numbers.
constexpr int keyboard_list_object = 2;
constexpr int language_list_object = 3;

DIALOG locale_dialog[] = {
   ok_button(132, "Use this keyboard layout and language"),
   cancel_button(132),
   exit_list(d_list_proc, 8, 50, 147, 68, reinterpret_cast<void *>(keyboard_list_getter), "Select a keyboard layout"),
   exit_list(d_list_proc, 166, 50, 147, 68, reinterpret_cast<void *>(language_list_getter),
             "Select language for system messages"),
   {d_ctext_proc, 81, 30, 0, 0, 16, -1, 0, 0, 0, 0, (void *)"Keyboard", nullptr, nullptr},
   {d_ctext_proc, 239, 30, 0, 0, 16, -1, 0, 0, 0, 0, (void *)"Language", nullptr, nullptr},
   help_line_object(),
   yield_object(),
   end_object(),
};

static locale_list keyboard_list()
{
   // Static, so the texts are converted once, on the first call. "TEXT_CFG" also ends in "_CFG",
   // hence the third field: "ES_CFG" gives the id "ES" here, while "ESTEXT_CFG" is passed over and
   // gives "ES" in the language list.
   static const locale_list list = {to_current_encoding("keyboard.dat"),
                                    to_current_encoding("_CFG"),
                                    to_current_encoding("TEXT_CFG"),
                                    to_current_encoding("keyboard_name"),
                                    to_current_encoding("Error reading keyboard.dat"),
                                    to_current_encoding("Warning: current keyboard"),
                                    to_current_encoding("not found in keyboard.dat"),
                                    keyboard_ids,
                                    keyboard_names,
                                    &keyboard_count,
                                    current_keyboard,
                                    &locale_dialog[keyboard_list_object]};
   return list;
}

static locale_list language_list()
{
   static const locale_list list = {to_current_encoding("language.dat"),
                                    to_current_encoding("TEXT_CFG"),
                                    nullptr,
                                    to_current_encoding("language_name"),
                                    to_current_encoding("Error reading language.dat"),
                                    to_current_encoding("Warning: current language"),
                                    to_current_encoding("not found in language.dat"),
                                    language_ids,
                                    language_names,
                                    &language_count,
                                    current_language,
                                    &locale_dialog[language_list_object]};
   return list;
}

// A configured value, or the fallback when it is absent or only blanks.
static void read_system_key(const char *key, const char *fallback, char *out)
{
   const char *value = get_config_string("system", key, "");
   const char *p = value;
   while (*p == ' ' || *p == '\t')
      p++;
   // p serves just to test for blanks: a value of two spaces leaves it on the terminator and
   // selects the fallback, while any other value is copied from its start. out must have room for
   // 256 bytes.
   ustrzcpy(out, 256, *p ? value : fallback);
}

void read_locale_settings()
{
   read_system_key("keyboard", "us", current_keyboard);
   read_system_key("language", "en", current_language);
}

int locale_action()
{
   // Both lists are prepared first, because this sets the selection the dialog opens with. One
   // empty list does not keep the other from being offered.
   prepare_locale_list(keyboard_list());
   prepare_locale_list(language_list());
   if (keyboard_count > 0 || language_count > 0)
      open_menu_layer(locale_dialog, locale_dialog_handler, false);
   return ACTION_NONE;
}

// The library's own messages in the current language from now on. It looks
// the language up in section "system".
static void reload_library_texts()
{
   static const char *format = to_current_encoding("[system]\nlanguage = %s\n");
   // Room for the longest id: 21 characters of fixed text, up to 255 of language and the
   // terminator make 277 in a one-byte encoding.
   char config[300];
   uszprintf(config, sizeof config, format, current_language);
   // The temporary text replaces the current configuration, so that one is pushed first and popped
   // after the reload has read the language. Without the pair the working settings would be lost.
   push_config_state();
   set_config_data(config, ustrsize(config));
   reload_config_texts(nullptr);
   pop_config_state();
}

static void take_choices()
{
   int keyboard = locale_dialog[keyboard_list_object].d1;
   int language = locale_dialog[language_list_object].d1;
   // With an empty list the count is 0, no index passes, and the configured id stays as it was.
   if (keyboard >= 0 && keyboard < keyboard_count)
      ustrzcpy(current_keyboard, sizeof current_keyboard, keyboard_ids[keyboard]);
   if (language >= 0 && language < language_count) {
      ustrzcpy(current_language, sizeof current_language, language_ids[language]);
      reload_library_texts();
   }
}

int locale_dialog_handler(int object)
{
   // A list that closes the dialog counts as OK. Cancel (1) and Escape (-1) change neither id, and
   // the next locale_action moves the selections back to the current ones.
   if (object == 0 || object == keyboard_list_object || object == language_list_object)
      take_choices();
   return ACTION_CLOSE;
}

const char *keyboard_list_getter(int index, int *list_size)
{
   // Allegro's list box asks for the size with a negative index and ignores the returned pointer
   // then.
   if (index < 0) {
      *list_size = keyboard_count;
      return nullptr;
   }
   return keyboard_names[index];
}

const char *language_list_getter(int index, int *list_size)
{
   if (index < 0) {
      *list_size = language_count;
      return nullptr;
   }
   return language_names[index];
}

void write_locale_settings()
{
   set_config_string("system", "keyboard", current_keyboard);
   set_config_string("system", "language", current_language);
}

void release_locale_lists()
{
   // The counts return to 0 as well, so a later locale_action would read the datafiles again.
   free_locale_list(keyboard_list());
   free_locale_list(language_list());
}
