#include "platform/cerrojo.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/fichero_normal.h"

// A write lock on the whole file.
static struct flock CerrojoEntero()
{
   struct flock cerrojo = {};
   cerrojo.l_type = F_WRLCK;
   cerrojo.l_whence = SEEK_SET;
   return cerrojo;
}

// This process's id in the file, for the operator who looks at it; the
// lock holds whether or not the disk takes it.
static void EscribirPid(int fd)
{
   char texto[32];
   snprintf(texto, sizeof(texto), "%d\n", (int)getpid());
   const char *causa;
   if (ftruncate(fd, 0) == 0)
      EscribirTodo(fd, texto, strlen(texto), &causa);
}

// A record lock (F_SETLK), not an open file's one: the system tells who
// holds it (F_GETLK). It goes when its holder ends or closes a descriptor of
// the file, and nothing here closes this one. Tried twice: a holder that
// ended between the refusal and the question leaves it free for the second
// try.
static int Tomar(int fd, pid_t *dueno, const char **causa)
{
   for (int intento = 0; intento < 2; intento++) {
      struct flock cerrojo = CerrojoEntero();
      if (fcntl(fd, F_SETLK, &cerrojo) == 0) {
         EscribirPid(fd);
         return CERROJO_TOMADO;
      }
      if (errno != EACCES && errno != EAGAIN)
         break;
      if (fcntl(fd, F_GETLK, &cerrojo) != 0)
         break;
      if (cerrojo.l_type != F_UNLCK) {
         *dueno = cerrojo.l_pid > 0 ? cerrojo.l_pid : 0;
         return CERROJO_OCUPADO;
      }
   }
   *causa = strerror(errno);
   return CERROJO_FALLIDO;
}

int TomarCerrojo(const char *ruta, int modo, pid_t *dueno, const char **causa)
{
   int fd = AbrirLecturaEscrituraPropia(ruta, modo, causa);
   if (fd == -1)
      return CERROJO_FALLIDO;
   int resultado = Tomar(fd, dueno, causa);
   if (resultado != CERROJO_TOMADO)
      close(fd);
   return resultado;
}
