/* Keys and releases a modem line the way a program would, through the
 * several glibc entries, so the harness can check what serie_falsa records.
 *
 * With no argument: RTS on /dev/ttyS1, then an open of /dev/ttyS3.
 * With "<device> dtr": HUPCL cleared on <device>, both lines released in one
 * request, then DTR raised and lowered; exit status 1 when <device> does not
 * open.
 * With "<device> excl": the lines read (TIOCMGET, both up after the open)
 * and the line held (TIOCEXCL); exit status 1 when <device> does not open
 * with ENOENT, 2 with EBUSY. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

static int PulsoDtr(const char *dispositivo)
{
   int ambas = TIOCM_RTS | TIOCM_DTR;
   int dtr = TIOCM_DTR;
   int fd = open(dispositivo, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd < 0)
      return 1;
   struct termios ajustes;
   if (tcgetattr(fd, &ajustes) != 0 || (ajustes.c_cflag & HUPCL) == 0)
      return 3;
   ajustes.c_cflag &= ~HUPCL;
   tcsetattr(fd, TCSANOW, &ajustes);
   ioctl(fd, TIOCMBIC, &ambas);
   ioctl(fd, TIOCMBIS, &dtr);
   usleep(100000);
   ioctl(fd, TIOCMBIC, &dtr);
   close(fd);
   puts("ok");
   return 0;
}

static int TomarLinea(const char *dispositivo)
{
   int fd = open(dispositivo, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (fd < 0)
      return errno == ENOENT ? 1 : errno == EBUSY ? 2 : 5;
   int lineas = 0;
   if (ioctl(fd, TIOCMGET, &lineas) != 0 || (lineas & (TIOCM_RTS | TIOCM_DTR)) != (TIOCM_RTS | TIOCM_DTR))
      return 3;
   if (ioctl(fd, TIOCEXCL) != 0)
      return 4;
   close(fd);
   puts("ok");
   return 0;
}

int main(int argc, char **argv)
{
   if (argc == 3 && strcmp(argv[2], "dtr") == 0)
      return PulsoDtr(argv[1]);
   if (argc == 3 && strcmp(argv[2], "excl") == 0)
      return TomarLinea(argv[1]);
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
