#include "setup/locale.h"

#include <allegro.h>

#include "setup/menu_layers.h"

char current_keyboard[256];
char current_language[256];

// A configured value, or the fallback when it is absent or only blanks.
static void read_system_key(const char *key, const char *fallback, char *out) {
  const char *value = get_config_string("system", key, "");
  const char *p = value;
  while (*p == ' ' || *p == '\t') p++;
  ustrzcpy(out, 256, *p ? value : fallback);
}

void read_locale_settings() {
  read_system_key("keyboard", "us", current_keyboard);
  read_system_key("language", "en", current_language);
}

// The locale dialog is not built yet: the main menu stays as it is.
int locale_action() { return ACTION_NONE; }

void write_locale_settings() {
  set_config_string("system", "keyboard", current_keyboard);
  set_config_string("system", "language", current_language);
}

void release_locale_lists() {}
