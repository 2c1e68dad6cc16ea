#include "setup/setup_data.h"

#include "setup/texts.h"

DATAFILE *setup_data = nullptr;
BITMAP *setup_buffer = nullptr;

static const int setup_kinds[] = {DAT_BITMAP, DAT_FONT, DAT_PALETTE, DAT_MIDI, DAT_SAMPLE};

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

// The library's loader crashes on a datafile cut short, so every object is
// walked through before the file is given to it.
static bool whole_datafile(const char *name)
{
   PACKFILE *f = pack_fopen(name, F_READ_PACKED);
   if (f == nullptr)
      return false;
   int magic, count;
   bool whole = read_field(f, &magic) && magic == DAT_MAGIC && read_field(f, &count) && count >= 0;
   for (int i = 0; whole && i < count; i++)
      whole = skip_object(f);
   pack_fclose(f);
   return whole;
}

// The objects used by position, each of its kind (a short file ends in
// DAT_END, which is no kind of these).
static bool usable_layout(const DATAFILE *data)
{
   for (int i = 0; i < 5; i++)
      if (data[i].type != setup_kinds[i])
         return false;
   return true;
}

DATAFILE *load_setup_file(const char *name)
{
   if (!whole_datafile(name))
      return nullptr;
   DATAFILE *data = load_datafile(name);
   if (data != nullptr && !usable_layout(data)) {
      unload_datafile(data);
      data = nullptr;
   }
   return data;
}

DATAFILE *load_setup_data()
{
   DATAFILE *data = load_setup_file("#");
   if (data != nullptr)
      return data;
   char path[512];
   if (find_allegro_resource(path, "setup.dat", nullptr, nullptr, nullptr, nullptr, nullptr, sizeof path) != 0)
      return nullptr;
   return load_setup_file(path);
}

void draw_backdrop(BITMAP *target)
{
   static const char *title = to_current_encoding("Configuracion Brisalto 1.2.1B");
   BITMAP *backdrop = static_cast<BITMAP *>(setup_data[SETUP_BACKDROP].dat);
   stretch_blit(backdrop, target, 0, 0, backdrop->w, backdrop->h, 0, 0, SCREEN_W, SCREEN_H);
   textout_centre_ex(target, font, title, SCREEN_W / 2, 0, -1, 0);
}
