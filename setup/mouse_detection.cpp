#include "setup/mouse_detection.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>

#include "setup/alert_ok.h"
#include "setup/driver_lists.h"
#include "setup/help_line.h"
#include "setup/status_box.h"
#include "setup/texts.h"

const char *mouse_device_files[mouse_device_file_count] = {"/dev/mouse", "/dev/input/mice", "/dev/input/mouse",
                                                           "/dev/input/mouse0"};

constexpr int sample_size = 256;
constexpr int read_size = 16;

struct mouse_device {
   int fd;
   char data[sample_size];
   int count;
};

// A descriptor that select cannot take counts as a failed open. Never the
// controlling terminal, even when the file is a serial line.
static int open_device(const char *path)
{
   int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd >= FD_SETSIZE) {
      close(fd);
      errno = EMFILE;
      return -1;
   }
   return fd;
}

// The number of devices opened; errno tells why the last one failed.
static int open_devices(mouse_device *dev)
{
   int opened = 0;
   for (int i = 0; i < mouse_device_file_count; i++) {
      dev[i].fd = open_device(mouse_device_files[i]);
      dev[i].count = 0;
      if (dev[i].fd >= 0)
         opened++;
   }
   return opened;
}

static void close_device(mouse_device &d)
{
   if (d.fd >= 0)
      close(d.fd);
   d.fd = -1;
}

// Up to size bytes. A device at end of file or with a hard error is closed:
// it would be reported readable for ever.
static int read_device(mouse_device &d, char *into, int size)
{
   ssize_t n = read(d.fd, into, size);
   if (n > 0)
      return (int)n;
   if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      close_device(d);
   return 0;
}

// Which open devices have data, without waiting: select's result.
static int poll_devices(mouse_device *dev, fd_set *ready)
{
   FD_ZERO(ready);
   int highest = -1;
   for (int i = 0; i < mouse_device_file_count; i++) {
      if (dev[i].fd < 0)
         continue;
      FD_SET(dev[i].fd, ready);
      highest = MAX(highest, dev[i].fd);
   }
   if (highest < 0)
      return 0;
   struct timeval none = {0, 0};
   return select(highest + 1, ready, nullptr, nullptr, &none);
}

static bool is_ready(const mouse_device &d, fd_set *ready)
{
   return d.fd >= 0 && FD_ISSET(d.fd, ready);
}

// Throws away what the devices sent before; false when select fails.
static bool flush_devices(mouse_device *dev)
{
   char discard[read_size];
   for (;;) {
      fd_set ready;
      int n = poll_devices(dev, &ready);
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0)
         return n == 0;
      for (int i = 0; i < mouse_device_file_count; i++) {
         if (!is_ready(dev[i], &ready))
            continue;
         while (read_device(dev[i], discard, read_size) > 0) {
         }
      }
   }
}

static int bar_x()
{
   return (SCREEN_W - sample_size) / 2;
}
static int bar_y()
{
   return SCREEN_H / 2 + 64;
}

static void draw_progress_frame()
{
   rect(status_box_work, bar_x() - 1, bar_y() - 1, bar_x() + sample_size, bar_y() + 17, gui_fg_color);
   blit(status_box_work, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// The bar grows one pixel per byte of the device that has sent the most.
static int advance_progress(const mouse_device *dev, int total)
{
   for (int i = 0; i < mouse_device_file_count; i++) {
      while (dev[i].count > total) {
         vline(status_box_work, bar_x() + total, bar_y(), bar_y() + 16, gui_mg_color);
         blit(status_box_work, screen, bar_x() + total, bar_y(), bar_x() + total, bar_y(), 1, 17);
         total++;
      }
   }
   return total;
}

static void gather(mouse_device *dev, fd_set *ready)
{
   for (int i = 0; i < mouse_device_file_count; i++) {
      mouse_device &d = dev[i];
      int room = MIN(read_size, sample_size - d.count);
      if (room > 0 && is_ready(d, ready))
         d.count += read_device(d, d.data + d.count, room);
   }
}

// Until one device has sent 256 bytes (true) or the operator pressed a key
// before that (false); total is the most any device sent.
static bool collect(mouse_device *dev, int *total)
{
   *total = 0;
   while (*total < sample_size) {
      fd_set ready;
      if (poll_devices(dev, &ready) > 0)
         gather(dev, &ready);
      *total = advance_progress(dev, *total);
      if (keypressed() && readkey() && *total < sample_size)
         return false;
      rest(10);
   }
   return true;
}

// A message stays up until a key or about two seconds have passed.
static void show_message(const char *text)
{
   status_box_show(text, nullptr);
   for (int i = 0; i < 200 && !keypressed(); i++)
      rest(10);
   clear_keybuf();
}

// The data of the device that sent them all; of several, the last.
static const char *sample_of(const mouse_device *dev, int total)
{
   const char *data = nullptr;
   for (int i = 0; i < mouse_device_file_count; i++)
      if (dev[i].count == total)
         data = dev[i].data;
   return data;
}

static bool operator_takes(const MOUSE_DRIVER *driver)
{
   static const char *understands = to_current_encoding("This driver understands your mouse:");
   static const char *select_it = to_current_encoding("Select it?");
   static const char *yes = to_current_encoding("Yes");
   static const char *no = to_current_encoding("No");
   return alert(understands, get_config_text(driver->ascii_name), select_it, yes, no, 'y', 'n') == 1;
}

// The first driver of the list that understands the data and that the
// operator takes.
static int choose_driver(const char *data, int size)
{
   _DRIVER_INFO *list;
   int count;
   get_mouse_driver_list(&list, &count);
   for (int i = 0; i < count; i++) {
      const MOUSE_DRIVER *driver = (const MOUSE_DRIVER *)list[i].driver;
      if (driver->analyse_data && driver->analyse_data(data, size) && operator_takes(driver))
         return i;
   }
   alert_ok(to_current_encoding("No driver understands your mouse"), to_current_encoding("Try using the GPM repeater"),
            to_current_encoding("or set the device filename by hand"));
   return -1;
}

static int detect_on(mouse_device *dev)
{
   status_box_show(to_current_encoding("Move your mouse around"), to_current_encoding("Press any key to cancel"));
   if (!flush_devices(dev)) {
      int error = errno;
      alert_ok(to_current_encoding("Couldn't flush device files:"), ustrerror(error), nullptr);
      return -1;
   }
   draw_progress_frame();
   int total;
   if (!collect(dev, &total)) {
      show_message(to_current_encoding(total ? "Insufficient data received" : "No data received"));
      return -1;
   }
   status_box_show(to_current_encoding("Analysing data..."), nullptr);
   return choose_driver(sample_of(dev, total), total);
}

int detect_mouse_driver()
{
   help_line_reset();
   int previous = _mouse_type;
   remove_mouse();
   mouse_device dev[mouse_device_file_count];
   int result = -1;
   if (open_devices(dev) == 0) {
      int error = errno;
      alert_ok(to_current_encoding("Couldn't open any device file:"), ustrerror(error), nullptr);
   } else {
      result = detect_on(dev);
   }
   for (mouse_device &d : dev)
      close_device(d);
   status_box_close();
   _mouse_type = previous;
   install_mouse();
   return result;
}
