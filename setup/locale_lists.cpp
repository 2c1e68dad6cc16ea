#include "setup/locale_lists.h"

#include "base/datafile_entero.h"
#include "setup/alert_ok.h"
#include "setup/help_line.h"
#include "setup/texts.h"

static void append_entry(const locale_list &list, char *id, char *name)
{
   list.ids[*list.count] = id;
   list.names[*list.count] = name;
   (*list.count)++;
}

// Whether the first occurrence of the suffix in the name ends it.
static bool ends_in(const char *object_name, const char *suffix)
{
   const char *found = ustrstr(object_name, suffix);
   return found && !ugetc(found + ustrsize(suffix));
}

// The object's id when its name ends in the list's suffix and is not one of
// the other list's, else nullptr.
static char *entry_id(const char *object_name, const locale_list &list)
{
   if (!ends_in(object_name, list.suffix) || (list.other_suffix && ends_in(object_name, list.other_suffix)))
      return nullptr;
   char *id = ustrdup(object_name);
   usetat(id, ustrlen(object_name) - ustrlen(list.suffix), 0);
   return id;
}

// The display name in the object's global section, or the id itself.
static char *entry_name(const char *datafile_path, const char *object_name, const char *key, const char *id)
{
   char config_path[512];
   ustrzcpy(config_path, sizeof config_path, datafile_path);
   ustrzcat(config_path, sizeof config_path, object_name);
   push_config_state();
   set_config_file(config_path);
   const char *name = get_config_string(nullptr, key, nullptr);
   char *copy = ustrdup(name && ugetc(name) ? name : id);
   pop_config_state();
   return copy;
}

// One entry per object whose name ends in the suffix. One place is kept
// free for a configured id the file does not have.
static void read_entries(const locale_list &list, DATAFILE *dat, const char *path)
{
   static const char *separator = to_current_encoding("#");
   char prefix[256];
   ustrzcpy(prefix, sizeof prefix, path);
   ustrzcat(prefix, sizeof prefix, separator);
   for (DATAFILE *d = dat; d->type != DAT_END && *list.count < locale_list_room - 1; d++) {
      const char *object_name = get_datafile_property(d, DAT_NAME);
      char *id = entry_id(object_name, list);
      if (id)
         append_entry(list, id, entry_name(prefix, object_name, list.name_key, id));
   }
}

// A file that cannot be read, or that lists nothing of its kind, is said.
static void load_list(const locale_list &list)
{
   char path[256];
   DATAFILE *dat = nullptr;
   if (find_allegro_resource(path, list.file, nullptr, nullptr, nullptr, nullptr, nullptr, sizeof path) == 0)
      dat = DatafileEntero(path) ? load_datafile(path) : nullptr;
   if (dat) {
      read_entries(list, dat, path);
      unload_datafile(dat);
   }
   if (*list.count == 0) {
      help_line_reset();
      alert_ok(list.read_error, nullptr, nullptr);
   }
}

static void swap_entries(const locale_list &list, int i, int j)
{
   char *id = list.ids[i];
   char *name = list.names[i];
   list.ids[i] = list.ids[j];
   list.names[i] = list.names[j];
   list.ids[j] = id;
   list.names[j] = name;
}

// By name, ignoring case.
static void sort_list(const locale_list &list)
{
   bool swapped = true;
   while (swapped) {
      swapped = false;
      for (int i = 0; i + 1 < *list.count; i++) {
         if (ustricmp(list.names[i], list.names[i + 1]) > 0) {
            swap_entries(list, i, i + 1);
            swapped = true;
         }
      }
   }
}

static int find_current(const locale_list &list)
{
   for (int i = 0; i < *list.count; i++)
      if (ustricmp(list.ids[i], list.current) == 0)
         return i;
   return -1;
}

// The configured id the file does not list: said, and kept under its own
// id as name.
static int add_missing_current(const locale_list &list)
{
   static const char *format = to_current_encoding("(%s)");
   char quoted[300];
   uszprintf(quoted, sizeof quoted, format, list.current);
   help_line_reset();
   alert_ok(list.warning, quoted, list.not_found);
   append_entry(list, ustrdup(list.current), ustrdup(list.current));
   return *list.count - 1;
}

void prepare_locale_list(const locale_list &list)
{
   if (*list.count == 0)
      load_list(list);
   if (*list.count == 0)
      return;
   sort_list(list);
   int selected = find_current(list);
   if (selected < 0)
      selected = add_missing_current(list);
   list.list_object->d1 = selected;
}

void free_locale_list(const locale_list &list)
{
   for (int i = 0; i < *list.count; i++) {
      free(list.ids[i]);
      free(list.names[i]);
   }
   *list.count = 0;
}
