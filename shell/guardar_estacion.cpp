#include "shell/guardar_estacion.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fichero_normal.h"
#include "shell/claves_estacion.h"
#include "shell/leer_estacion.h"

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

int DestinoEstacionValido(const char *ruta, char *error, size_t largo)
{
   struct stat info;
   if (lstat(ruta, &info) != 0 && errno == ENOENT)
      return TRUE;
   Estacion estacion;
   EstacionInicial(&estacion);
   return LeerEstacion(ruta, &estacion, error, largo);
}

static int Falla(char *error, size_t largo, const char *ruta, const char *causa)
{
   snprintf(error, largo, "No se puede guardar la estacion en \"%s\": %s; no se ha guardado nada", ruta, causa);
   return FALSE;
}

// What the file holds now (a regular file), or the heading of a new one.
static int TextoBase(const char *ruta, std::string *texto, const char **causa)
{
   struct stat info;
   if (lstat(ruta, &info) != 0 && errno == ENOENT) {
      *texto = CABECERA_ESTACION;
      return TRUE;
   }
   int fd = AbrirLecturaNormal(ruta, causa);
   if (fd == -1)
      return FALSE;
   int leido = LeerTodo(fd, texto, texto->max_size(), causa);
   close(fd);
   return leido;
}

// The dialogs' choices into the temporary file through the library, which
// keeps the file's other lines. The library reports a failed write through
// allegro_errno (EFAULT when the whole file could not be written).
static int PonerOpciones(const char *temporal, const char **causa)
{
   Estacion estacion;
   EstacionDeDialogos(&estacion);
   push_config_state();
   set_config_file(temporal);
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      set_config_string(SECCION_ESTACION, opcionesDialogos[i].clave,
                        TextoSeleccion(&opcionesDialogos[i], estacion.seleccion[i]));
   *allegro_errno = 0;
   flush_config_file();
   int error = *allegro_errno;
   pop_config_state();
   if (error != 0)
      *causa = (error == EFAULT) ? "no se pudo escribir (disco lleno?)" : strerror(error);
   return error == 0;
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
static void SincronizarDirectorio(const char *ruta)
{
   std::string directorio = ruta;
   size_t barra = directorio.find_last_of('/');
   directorio = (barra == std::string::npos) ? "." : (barra == 0 ? "/" : directorio.substr(0, barra));
   int fd = open(directorio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd != -1) {
      fsync(fd);
      close(fd);
   }
}

int GuardarEstacion(const char *ruta, char *error, size_t largo)
{
   const char *causa = "";
   std::string texto;
   if (!TextoBase(ruta, &texto, &causa))
      return Falla(error, largo, ruta, causa);
   std::string temporal = std::string(ruta) + ".XXXXXX";
   int fd = mkstemp(&temporal[0]);
   if (fd == -1)
      return Falla(error, largo, ruta, strerror(errno));
   int bien = fchmod(fd, MODO_ESTACION) == 0;
   if (!bien)
      causa = strerror(errno);
   bien = bien && EscribirTodo(fd, texto.data(), texto.size(), &causa);
   if (close(fd) != 0 && bien) {
      causa = strerror(errno);
      bien = FALSE;
   }
   bien = bien && PonerOpciones(temporal.c_str(), &causa) && SincronizarFichero(temporal.c_str(), &causa);
   if (bien && rename(temporal.c_str(), ruta) != 0) {
      causa = strerror(errno);
      bien = FALSE;
   }
   if (!bien) {
      unlink(temporal.c_str());
      return Falla(error, largo, ruta, causa);
   }
   SincronizarDirectorio(ruta);
   return TRUE;
}
