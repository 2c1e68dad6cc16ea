#include "base/fichero_entero.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/fichero_normal.h"

// Symbolic links followed before giving up, as the system does.
constexpr int ENLACES_MAX = 40;

int LeerFicheroEntero(const char *ruta, std::string *texto, size_t tope)
{
   int error = 0;
   int fd = AbrirFicheroNormal(ruta, O_RDONLY, 0, &error);
   if (fd == -1)
      return error;
   error = LeerResto(fd, texto, tope);
   close(fd);
   return error;
}

// The file a chain of symbolic links at `ruta` ends at, there or not: 0 or
// the reason.
static int SeguirEnlaces(const char *ruta, std::string *destino)
{
   *destino = ruta;
   for (int i = 0; i < ENLACES_MAX; i++) {
      struct stat info;
      if (lstat(destino->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
         return 0;
      char enlace[4096];
      ssize_t leido = readlink(destino->c_str(), enlace, sizeof(enlace));
      if (leido < 0 || (size_t)leido == sizeof(enlace))
         return leido < 0 ? errno : ENAMETOOLONG;
      std::string siguiente(enlace, (size_t)leido);
      size_t barra = destino->rfind('/');
      if (siguiente[0] != '/' && barra != std::string::npos)
         siguiente = destino->substr(0, barra + 1) + siguiente;
      *destino = siguiente;
   }
   return ELOOP;
}

// Whether the file at `destino` may be replaced: 0 when it is a regular
// file that may be written, or not there (`*existe` tells which, `*viejo`
// holds its status).
static int ComprobarDestino(const std::string &destino, struct stat *viejo, bool *existe)
{
   *existe = stat(destino.c_str(), viejo) == 0;
   if (!*existe)
      return errno == ENOENT ? 0 : errno;
   if (S_ISDIR(viejo->st_mode))
      return EISDIR;
   if (!S_ISREG(viejo->st_mode))
      return NO_ES_NORMAL;
   return access(destino.c_str(), W_OK) == 0 ? 0 : errno;
}

// The old file's permissions and, where the system allows it, its owner
// (root saving a service's file leaves it the service's); `modoNuevo` for a
// file made anew.
static int DarPermisos(int fd, const struct stat *viejo, mode_t modoNuevo)
{
   mode_t modo = modoNuevo;
   if (viejo != NULL) {
      modo = viejo->st_mode & 07777;
      if (fchown(fd, viejo->st_uid, viejo->st_gid) != 0) {
         // Not allowed to give the file away: it stays the user's own.
      }
   }
   return fchmod(fd, modo) == 0 ? 0 : errno;
}

// Under a file-size limit a write past it raises SIGXFSZ. Held back while
// the file is written, the write fails with EFBIG instead; the signal it
// raised is taken away before it is let through.
static void RetenerSigxfsz(sigset_t *antes)
{
   sigset_t xfsz;
   sigemptyset(&xfsz);
   sigaddset(&xfsz, SIGXFSZ);
   pthread_sigmask(SIG_BLOCK, &xfsz, antes);
}

static void SoltarSigxfsz(const sigset_t *antes)
{
   sigset_t xfsz;
   sigemptyset(&xfsz);
   sigaddset(&xfsz, SIGXFSZ);
   struct timespec nada = {0, 0};
   while (sigtimedwait(&xfsz, NULL, &nada) == SIGXFSZ) {
   }
   pthread_sigmask(SIG_SETMASK, antes, NULL);
}

// The temporary file `fd` made the new file, on the disk, and closed: 0 or
// the first failure.
static int EscribirTemporal(int fd, const std::string &texto, const struct stat *viejo, mode_t modoNuevo)
{
   sigset_t antes;
   RetenerSigxfsz(&antes);
   int error = DarPermisos(fd, viejo, modoNuevo);
   if (error == 0)
      error = EscribirEntero(fd, texto.data(), texto.size());
   if (error == 0 && fsync(fd) != 0)
      error = errno;
   if (close(fd) != 0 && error == 0)
      error = errno;
   SoltarSigxfsz(&antes);
   return error;
}

// The rename itself reaches the disk with the directory (a failure here no
// longer changes what the file holds).
static void SincronizarDirectorio(const std::string &ruta)
{
   size_t barra = ruta.rfind('/');
   std::string directorio = (barra == std::string::npos) ? "." : (barra == 0 ? "/" : ruta.substr(0, barra));
   int fd = open(directorio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd != -1) {
      fsync(fd);
      close(fd);
   }
}

int EscribirFicheroEntero(const char *ruta, const std::string &texto, mode_t modoNuevo)
{
   std::string destino;
   struct stat viejo;
   bool existe = false;
   int error = SeguirEnlaces(ruta, &destino);
   if (error == 0)
      error = ComprobarDestino(destino, &viejo, &existe);
   if (error != 0)
      return error;
   std::string temporal = destino + ".XXXXXX";
   int fd = mkostemp(&temporal[0], O_CLOEXEC);
   if (fd == -1)
      return errno;
   error = EscribirTemporal(fd, texto, existe ? &viejo : NULL, modoNuevo);
   if (error == 0 && rename(temporal.c_str(), destino.c_str()) != 0)
      error = errno;
   if (error != 0) {
      unlink(temporal.c_str());
      return error;
   }
   SincronizarDirectorio(destino);
   return 0;
}
