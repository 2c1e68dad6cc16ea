/* Keys and releases RTS on /dev/ttyS1 the way a program would, through the
 * several glibc entries, so the harness can check what serie_falsa records. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(void)
{
   int rts = TIOCM_RTS;
   int fd = open("/dev/ttyS1", O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd < 0)
      return 1;
   ioctl(fd, TIOCMBIC, &rts);
   ioctl(fd, TIOCMBIS, &rts);
   usleep(100000);
   ioctl(fd, TIOCMBIC, &rts);
   close(fd);
   int otro = openat(AT_FDCWD, "/dev/ttyS3", O_RDWR);
   if (otro >= 0)
      close(otro);
   /* Anything else is untouched. */
   int nulo = open("/dev/null", O_RDONLY);
   if (nulo < 0 || ioctl(nulo, TIOCMBIS, &rts) == 0)
      return 2;
   close(nulo);
   puts("ok");
   return 0;
}
