#include "setup/setup_data.h"

#include <allegro/internal/aintern.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "setup/texts.h"

DATAFILE *setup_data = nullptr;
BITMAP *setup_buffer = nullptr;

constexpr int setup_kinds[] = {DAT_BITMAP, DAT_FONT, DAT_PALETTE, DAT_MIDI, DAT_SAMPLE};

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

// The descriptor of a regular file, or -1. O_NONBLOCK makes the open return
// at once whatever the name is (a FIFO would wait for a writer); a regular
// file ignores the flag, so it is read as it is.
static int open_regular_file(const char *name)
{
   char filename[1024];
   int fd = open(uconvert_tofilename(name, filename), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
   if (fd < 0)
      return -1;
   struct stat info;
   if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd);
      return -1;
   }
   return fd;
}

// A regular file as a packfile, which owns the descriptor from then on (it
// closes it itself when it cannot open).
static PACKFILE *open_regular_datafile(const char *name)
{
   int fd = open_regular_file(name);
   return fd < 0 ? nullptr : _pack_fdopen(fd, F_READ_PACKED);
}

// The library's loader crashes on a datafile cut short, so every object is
// walked through before the file is given to it. Closes the packfile.
static bool whole_datafile(PACKFILE *f)
{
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

// The datafile of that name, once its walk through `f` found it whole.
static DATAFILE *load_walked(const char *name, PACKFILE *f)
{
   if (!whole_datafile(f))
      return nullptr;
   DATAFILE *data = load_datafile(name);
   if (data != nullptr && !usable_layout(data)) {
      unload_datafile(data);
      data = nullptr;
   }
   return data;
}

DATAFILE *load_setup_file(const char *name)
{
   return load_walked(name, open_regular_datafile(name));
}

DATAFILE *load_setup_data()
{
   DATAFILE *data = load_walked("#", pack_fopen("#", F_READ_PACKED));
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
