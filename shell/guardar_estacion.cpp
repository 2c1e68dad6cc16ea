#include "shell/guardar_estacion.h"

#include <allegro.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fichero_normal.h"
#include "shell/leer_estacion.h"
#include "shell/texto_visible.h"

// A new station file begins with this.
constexpr const char *CABECERA_ESTACION =
   "# Estacion de Brisalto: \"brisalto --estacion FICHERO\" la pone en el aire sin dialogos.\n"
   "# Una clave por opcion de los dialogos, con el valor tal como lo muestra su lista,\n"
   "# o si / no para una casilla. Las claves propias de la estacion (dispositivo_com1..4,\n"
   "# linea_ptt, ptt_invertido, puerto_tx = CM108, dispositivo_cm108, gpio_cm108,\n"
   "# pantalla, historial_max_mb, indicativo y los de la identificacion, tono_cortesia) se escriben\n"
   "# a mano: vease el README.\n"
   "[estacion]\n";

// Permissions of a new file: the station's service reads it as another user.
constexpr mode_t MODO_ESTACION = 0644;

// Symbolic links followed before giving up, as the system does.
constexpr int ENLACES_MAX = 40;

// The value the file gave an option that its dialog's list does not hold
// (puerto_tx = CM108), or NULL.
static const char *ValorFueraDeLista(const Estacion *estacion, const OpcionDialogo *opcion)
{
   return (opcion->valorExtra != NULL && estacion->puertoCm108) ? opcion->valorExtra : NULL;
}

// The label the dialog shows beside a list ("PUERTO TX").
static const char *Etiqueta(const OpcionDialogo *opcion)
{
   return (const char *)opcion->dialogo[opcion->objeto - 1].dp;
}

static void AvisarFueraDeLista(const char *ruta, const Estacion *estacion)
{
   for (int i = 0; i < OPCIONES_DIALOGOS; i++) {
      const OpcionDialogo *opcion = &opcionesDialogos[i];
      const char *valor = ValorFueraDeLista(estacion, opcion);
      if (valor == NULL)
         continue;
      const char *muestra = TextoSeleccion(opcion, estacion->seleccion[i]);
      fprintf(stderr,
              "Fichero de estacion \"%s\": %s = %s no esta en la lista de %s; el dialogo muestra %s, y el "
              "fichero conserva %s si %s se deja en %s\n",
              TextoVisible(ruta).c_str(), opcion->clave, valor, Etiqueta(opcion), muestra, valor, Etiqueta(opcion),
              muestra);
   }
}

int PrepararGuardarEstacion(const char *ruta, Estacion *estacion, char *error, size_t largo)
{
   EstacionInicial(estacion);
   struct stat info;
   if ((stat(ruta, &info) == 0 || errno != ENOENT) && !LeerEstacion(ruta, estacion, error, largo))
      return FALSE;
   PonerEnDialogos(estacion);
   AvisarFueraDeLista(ruta, estacion);
   return TRUE;
}

static int Falla(char *error, size_t largo, const char *ruta, const char *causa)
{
   std::string mensaje =
      std::string("No se puede guardar la estacion en \"") + ruta + "\": " + causa + "; no se ha guardado nada";
   snprintf(error, largo, "%s", TextoVisible(mensaje).c_str());
   return FALSE;
}

// The file a chain of symbolic links at `ruta` ends at, there or not.
static int SeguirEnlaces(const char *ruta, std::string *destino, const char **causa)
{
   *destino = ruta;
   for (int i = 0; i < ENLACES_MAX; i++) {
      struct stat info;
      if (lstat(destino->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
         return TRUE;
      char enlace[4096];
      ssize_t leido = readlink(destino->c_str(), enlace, sizeof(enlace));
      if (leido < 0 || (size_t)leido == sizeof(enlace)) {
         *causa = strerror(leido < 0 ? errno : ENAMETOOLONG);
         return FALSE;
      }
      std::string siguiente(enlace, (size_t)leido);
      size_t barra = destino->rfind('/');
      if (siguiente[0] != '/' && barra != std::string::npos)
         siguiente = destino->substr(0, barra + 1) + siguiente;
      *destino = siguiente;
   }
   *causa = strerror(ELOOP);
   return FALSE;
}

// What the file holds now (a regular file) and its status, `*existe` TRUE;
// or the heading of a new one.
static int TextoBase(const std::string &destino, std::string *texto, struct stat *viejo, int *existe,
                     const char **causa)
{
   *existe = (stat(destino.c_str(), viejo) == 0) ? TRUE : FALSE;
   if (!*existe && errno == ENOENT) {
      *texto = CABECERA_ESTACION;
      return TRUE;
   }
   int fd = AbrirLecturaNormal(destino.c_str(), causa);
   if (fd == -1)
      return FALSE;
   int leido = LeerTodo(fd, texto, texto->max_size(), causa);
   close(fd);
   QuitarMarcaUtf8(texto);
   return leido;
}

// The old file's permissions and, where the system allows it, its owner
// (root saving the service's file leaves it the service's); a new file's
// are MODO_ESTACION.
static int DarPermisos(int fd, const struct stat *viejo, const char **causa)
{
   mode_t modo = MODO_ESTACION;
   if (viejo != NULL) {
      modo = viejo->st_mode & 07777;
      if (fchown(fd, viejo->st_uid, viejo->st_gid) != 0) {
         // Not allowed to give the file away: it stays the user's own.
      }
   }
   if (fchmod(fd, modo) == 0)
      return TRUE;
   *causa = strerror(errno);
   return FALSE;
}

// The dialogs' choices into the temporary file through the library, which
// keeps the file's other lines; an option that keeps the file's value no
// list holds is left as it is. The library reports a failed write through
// allegro_errno (EFAULT when the whole file could not be written).
static int PonerOpciones(const char *temporal, const Estacion *previa, const char **causa)
{
   Estacion ahora = *previa;
   EstacionDeDialogos(&ahora);
   push_config_state();
   set_config_file(temporal);
   for (int i = 0; i < OPCIONES_DIALOGOS; i++) {
      const OpcionDialogo *opcion = &opcionesDialogos[i];
      if (ValorFueraDeLista(previa, opcion) != NULL && ahora.seleccion[i] == previa->seleccion[i])
         continue;
      set_config_string(SECCION_ESTACION, opcion->clave, TextoSeleccion(opcion, ahora.seleccion[i]));
   }
   *allegro_errno = 0;
   flush_config_file();
   int error = *allegro_errno;
   pop_config_state();
   if (error != 0)
      *causa = (error == EFAULT) ? "no se pudo escribir (disco lleno?)" : strerror(error);
   return error == 0;
}

// Under a file-size limit (ulimit -f) a write past it raises SIGXFSZ,
// which would end the program there and then, its temporary file left
// behind. Held back while the file is written, the write fails with EFBIG
// instead; the signal it raised is taken away before it is let through.
static void RetenerSigxfsz(sigset_t *antes)
{
   sigset_t xfsz;
   sigemptyset(&xfsz);
   sigaddset(&xfsz, SIGXFSZ);
   pthread_sigmask(SIG_BLOCK, &xfsz, antes);
}

// TRUE when a write passed the limit meanwhile.
static int SoltarSigxfsz(const sigset_t *antes)
{
   sigset_t xfsz;
   sigemptyset(&xfsz);
   sigaddset(&xfsz, SIGXFSZ);
   struct timespec nada = {0, 0};
   int paso = FALSE;
   while (sigtimedwait(&xfsz, NULL, &nada) == SIGXFSZ)
      paso = TRUE;
   pthread_sigmask(SIG_SETMASK, antes, NULL);
   return paso;
}

// The temporary file `fd` (named `temporal`) made the new station file:
// permissions, the old text, the choices.
static int EscribirTemporal(int fd, const std::string &temporal, const std::string &texto, const struct stat *viejo,
                            const Estacion *previa, const char **causa)
{
   sigset_t antes;
   RetenerSigxfsz(&antes);
   int bien = DarPermisos(fd, viejo, causa) && EscribirTodo(fd, texto.data(), texto.size(), causa);
   if (close(fd) != 0 && bien) {
      *causa = strerror(errno);
      bien = FALSE;
   }
   bien = bien && PonerOpciones(temporal.c_str(), previa, causa);
   if (SoltarSigxfsz(&antes)) {
      *causa = "pasa del limite de tamano de los ficheros (ulimit -f)";
      bien = FALSE;
   }
   return bien;
}

static int SincronizarFichero(const char *ruta, const char **causa)
{
   int fd = open(ruta, O_RDONLY | O_CLOEXEC);
   if (fd == -1 || fsync(fd) != 0) {
      *causa = strerror(errno);
      if (fd != -1)
         close(fd);
      return FALSE;
   }
   close(fd);
   return TRUE;
}

// The rename itself reaches the disk with the directory.
static void SincronizarDirectorio(const std::string &ruta)
{
   size_t barra = ruta.find_last_of('/');
   std::string directorio = (barra == std::string::npos) ? "." : (barra == 0 ? "/" : ruta.substr(0, barra));
   int fd = open(directorio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd != -1) {
      fsync(fd);
      close(fd);
   }
}

int GuardarEstacion(const char *ruta, const Estacion *previa, char *error, size_t largo)
{
   const char *causa = "";
   std::string destino, texto;
   struct stat viejo;
   int existe = FALSE;
   if (!SeguirEnlaces(ruta, &destino, &causa) || !TextoBase(destino, &texto, &viejo, &existe, &causa))
      return Falla(error, largo, ruta, causa);
   std::string temporal = destino + ".XXXXXX";
   int fd = mkstemp(&temporal[0]);
   if (fd == -1)
      return Falla(error, largo, ruta, strerror(errno));
   int bien = EscribirTemporal(fd, temporal, texto, existe ? &viejo : NULL, previa, &causa) &&
              SincronizarFichero(temporal.c_str(), &causa);
   if (bien && rename(temporal.c_str(), destino.c_str()) != 0) {
      causa = strerror(errno);
      bien = FALSE;
   }
   if (!bien) {
      unlink(temporal.c_str());
      return Falla(error, largo, ruta, causa);
   }
   SincronizarDirectorio(destino);
   return TRUE;
}
