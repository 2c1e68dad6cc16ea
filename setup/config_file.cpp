/*
 * Finds allegro.cfg and reads or replaces its whole text, keeping paths in Allegro's current
 * encoding until uconvert_tofilename converts them for each file call.
 */
#include "setup/config_file.h"

#include <allegro.h>
#include <cerrno>
#include <string>

#include "base/fichero_entero.h"
#include "setup/texts.h"

// Permissions of a file made anew: the library reads it as any user (the
// station's service among them).
constexpr mode_t CONFIG_FILE_MODE = 0644;

void find_config_file(char *path, int size)
{
   static const char *name = to_current_encoding("allegro.cfg");
   if (find_allegro_resource(path, name, nullptr, nullptr, nullptr, nullptr, nullptr, size) == 0)
      return;
   char executable[1024];
   get_executable_name(executable, sizeof executable);
   // Only the last part of the executable's path changes: /opt/demo/setup gives
   // /opt/demo/allegro.cfg, whether or not that file exists.
   replace_filename(path, executable, name, size);
}

int read_config_file(const char *path, std::string *text)
{
   text->clear();
   char filename[1024];
   int error = LeerFicheroEntero(uconvert_tofilename(path, filename), text, text->max_size());
   return error == ENOENT ? 0 : error;
}

int write_config_file(const char *path, const std::string &text)
{
   char filename[1024];
   return EscribirFicheroEntero(uconvert_tofilename(path, filename), text, CONFIG_FILE_MODE);
}
