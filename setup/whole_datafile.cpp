#include "setup/whole_datafile.h"

#include <allegro/internal/aintern.h>
#include <fcntl.h>

#include "base/fichero_normal.h"

// A big-endian 32-bit field of the datafile; false at the end of the file.
static bool read_field(PACKFILE *f, int *value)
{
   unsigned char b[4];
   if (pack_fread(b, 4, f) != 4)
      return false;
   *value = static_cast<int>(static_cast<unsigned>(b[0]) << 24 | static_cast<unsigned>(b[1]) << 16 |
                             static_cast<unsigned>(b[2]) << 8 | b[3]);
   return true;
}

static bool skip_bytes(PACKFILE *f, int count)
{
   char scratch[4096];
   while (count > 0) {
      int part = count < static_cast<int>(sizeof scratch) ? count : static_cast<int>(sizeof scratch);
      if (pack_fread(scratch, part, f) != part)
         return false;
      count -= part;
   }
   return count == 0;
}

// Properties, type, then the data whose size the object announces.
static bool skip_object(PACKFILE *f)
{
   int kind, size, unpacked;
   if (!read_field(f, &kind))
      return false;
   while (kind == DAT_PROPERTY) {
      int property;
      if (!read_field(f, &property) || !read_field(f, &size) || !skip_bytes(f, size) || !read_field(f, &kind))
         return false;
   }
   return read_field(f, &size) && read_field(f, &unpacked) && skip_bytes(f, size);
}

// A regular file as a packfile, which owns the descriptor from then on (it
// closes it itself when it cannot open).
static PACKFILE *open_datafile(const char *name)
{
   if (ustrcmp(name, "#") == 0)
      return pack_fopen(name, F_READ_PACKED);
   char filename[1024];
   int error = 0;
   int fd = AbrirFicheroNormal(uconvert_tofilename(name, filename), O_RDONLY, 0, &error);
   return fd < 0 ? nullptr : _pack_fdopen(fd, F_READ_PACKED);
}

// Every object walked through. Closes the packfile.
static bool whole_datafile(PACKFILE *f)
{
   if (f == nullptr)
      return false;
   int magic, count;
   bool whole = read_field(f, &magic) && magic == DAT_MAGIC && read_field(f, &count) && count >= 0;
   for (int i = 0; i < count && whole; i++)
      whole = skip_object(f);
   pack_fclose(f);
   return whole;
}

DATAFILE *load_whole_datafile(const char *name)
{
   return whole_datafile(open_datafile(name)) ? load_datafile(name) : nullptr;
}
