/*
 * Opens a file and checks its type on the descriptor itself, so the check and later use concern
 * the same file, then moves data in loops that resume after EINTR.
 */
#include "base/fichero_normal.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int AbrirFicheroNormal(const char *ruta, int flags, int modo, int *error)
{
   int fd = open(ruta, flags | O_NONBLOCK | O_CLOEXEC, modo);
   if (fd == -1) {
      *error = errno;
      return -1;
   }
   struct stat info;
   if (fstat(fd, &info) != 0) {
      *error = errno;
      close(fd);
      return -1;
   }
   if (S_ISREG(info.st_mode))
      return fd;
   close(fd);
   *error = S_ISDIR(info.st_mode) ? EISDIR : NO_ES_NORMAL;
   return -1;
}

int EscribirEntero(int fd, const void *datos, size_t cuantos)
{
   const char *resto = (const char *)datos;
   while (cuantos > 0) {
      ssize_t escritos = write(fd, resto, cuantos);
      if (escritos < 0 && errno == EINTR)
         continue;
      if (escritos < 0)
         return errno;
      if (escritos == 0)
         return ENOSPC;
      // If 3 of 10 bytes were taken, the next pass offers the other 7.
      resto += escritos;
      cuantos -= (size_t)escritos;
   }
   return 0;
}

int LeerResto(int fd, std::string *texto, size_t tope)
{
   char trozo[4096];
   // The length is tested before each read, so the text can exceed tope by up to one 4096-byte
   // piece.
   while (texto->size() <= tope) {
      ssize_t leidos = read(fd, trozo, sizeof(trozo));
      if (leidos < 0 && errno == EINTR)
         continue;
      if (leidos < 0)
         return errno;
      if (leidos == 0)
         break;
      texto->append(trozo, (size_t)leidos);
   }
   return 0;
}
