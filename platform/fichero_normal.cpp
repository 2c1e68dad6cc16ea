#include "platform/fichero_normal.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

constexpr const char *NO_ES_FICHERO_NORMAL = "no es un fichero normal";
constexpr const char *ES_ENLACE_SIMBOLICO = "es un enlace simbolico";

// The reason an open with `flags` failed with `error`.
static const char *Causa(int error, int flags)
{
   if (error == ENXIO)
      return NO_ES_FICHERO_NORMAL;
   if (error == ELOOP && (flags & O_NOFOLLOW) != 0)
      return ES_ENLACE_SIMBOLICO;
   return strerror(error);
}

// O_NONBLOCK makes the open itself return at once whatever the name is (a
// FIFO with no reader gives ENXIO, a writer-less one opens); a regular file
// ignores the flag, so it is left on. With O_NOFOLLOW a symbolic link gives
// ELOOP.
static int AbrirNormal(const char *ruta, int flags, int modo, const char **causa)
{
   int fd = open(ruta, flags | O_NONBLOCK | O_CLOEXEC, modo);
   if (fd == -1) {
      *causa = Causa(errno, flags);
      return -1;
   }
   struct stat info;
   if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd);
      *causa = NO_ES_FICHERO_NORMAL;
      return -1;
   }
   return fd;
}

int AbrirEscrituraNormal(const char *ruta, int modo, const char **causa)
{
   return AbrirNormal(ruta, O_WRONLY | O_CREAT | O_TRUNC, modo, causa);
}

int AbrirEscrituraPropia(const char *ruta, int modo, const char **causa)
{
   return AbrirNormal(ruta, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, modo, causa);
}

int AbrirLecturaEscrituraPropia(const char *ruta, int modo, const char **causa)
{
   return AbrirNormal(ruta, O_RDWR | O_CREAT | O_NOFOLLOW, modo, causa);
}

int AbrirLecturaNormal(const char *ruta, const char **causa)
{
   return AbrirNormal(ruta, O_RDONLY, 0, causa);
}

int EscribirTodo(int fd, const void *datos, size_t cuantos, const char **causa)
{
   const char *resto = (const char *)datos;
   while (cuantos > 0) {
      ssize_t escritos = write(fd, resto, cuantos);
      if (escritos < 0 && errno == EINTR)
         continue;
      if (escritos <= 0) {
         *causa = (escritos < 0) ? strerror(errno) : "no se escribe nada";
         return 0;
      }
      resto += escritos;
      cuantos -= (size_t)escritos;
   }
   return 1;
}

int LeerTodo(int fd, std::string *texto, size_t tope, const char **causa)
{
   char trozo[4096];
   while (texto->size() <= tope) {
      ssize_t leidos = read(fd, trozo, sizeof(trozo));
      if (leidos < 0 && errno == EINTR)
         continue;
      if (leidos < 0) {
         *causa = strerror(errno);
         return 0;
      }
      if (leidos == 0)
         break;
      texto->append(trozo, (size_t)leidos);
   }
   return 1;
}
