#include "setup/idle_wait.h"

#include <allegro.h>
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <unistd.h>

// A counter kept by the kernel: a wake-up given before the sleep is not lost.
static int wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

void wake_setup()
{
   int saved_errno = errno;
   uint64_t one = 1;
   ssize_t written = write(wake_fd, &one, sizeof one);
   (void)written;  // the counter cannot fill up
   errno = saved_errno;
}

bool sleep_until_woken(int ms)
{
   struct pollfd wait = {wake_fd, POLLIN, 0};
   if (ms > 0)
      poll(&wait, 1, ms);
   uint64_t given;
   return read(wake_fd, &given, sizeof given) == (ssize_t)sizeof given;
}

static void input_arrived(int)
{
   wake_setup();
}

void wake_on_input()
{
   keyboard_lowlevel_callback = input_arrived;
   mouse_callback = input_arrived;
}
