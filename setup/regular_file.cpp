/*
 * Opens first and checks the type on the descriptor itself, so what was checked is what gets read.
 */
#include "setup/regular_file.h"

#include <allegro.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int open_regular_file(const char *name)
{
   char filename[1024];
   int fd = open(uconvert_tofilename(name, filename), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
   if (fd < 0)
      return -1;
   struct stat info;
   if (fstat(fd, &info) != 0) {
      // close may change errno, so fstat's error is kept across it.
      int error = errno;
      close(fd);
      errno = error;
      return -1;
   }
   if (S_ISREG(info.st_mode))
      return fd;
   close(fd);
   if (!S_ISDIR(info.st_mode))
      return NOT_A_REGULAR_FILE;
   errno = EISDIR;
   return -1;
}
