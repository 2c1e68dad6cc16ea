/*
 * Opens files through the base layer and turns its error numbers into texts for the caller. The
 * four public openers differ only in their flags and share one helper, while the whole-file read
 * and write turn an error number into 1 or 0.
 */
#include "platform/fichero_normal.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>

#include "base/fichero_normal.h"

// The header's extern declarations, seen first, give these two constants external linkage;
// constexpr alone would keep them local to this file.
constexpr const char *NO_ES_FICHERO_NORMAL = "no es un fichero normal";
constexpr const char *ES_ENLACE_SIMBOLICO = "es un enlace simbolico";

const char *CausaFichero(int error, int flags)
{
   // O_RDONLY is zero, so it needs the O_ACCMODE mask; a directory opened for writing keeps the
   // system's text.
   if (error == NO_ES_NORMAL || error == ENXIO || (error == EISDIR && (flags & O_ACCMODE) == O_RDONLY))
      return NO_ES_FICHERO_NORMAL;
   // Without O_NOFOLLOW, ELOOP means too many links in the path, so that case falls through to
   // strerror.
   if (error == ELOOP && (flags & O_NOFOLLOW) != 0)
      return ES_ENLACE_SIMBOLICO;
   return strerror(error);
}

static int AbrirNormal(const char *ruta, int flags, int modo, const char **causa)
{
   int error = 0;
   int fd = AbrirFicheroNormal(ruta, flags, modo, &error);
   if (fd == -1)
      *causa = CausaFichero(error, flags);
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
   int error = EscribirEntero(fd, datos, cuantos);
   if (error != 0)
      *causa = strerror(error);
   return error == 0;
}

int LeerTodo(int fd, std::string *texto, size_t tope, const char **causa)
{
   int error = LeerResto(fd, texto, tope);
   if (error != 0)
      *causa = strerror(error);
   return error == 0;
}
