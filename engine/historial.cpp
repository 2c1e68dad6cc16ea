#include "engine/historial.h"

#include <algorithm>
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/registro.h"
#include "platform/fichero_normal.h"
#include "platform/diario.h"

// The files of a run, the names they are kept under (prefix, time, suffix,
// extension), and what such a file holds when its run recorded nothing.
struct FicheroRun {
   const char *nombre;
   const char *prefijo;
   const char *extension;
   const char *sinNada;
};
static const FicheroRun ficherosRun[] = {{"log.txt", "log-", ".txt", CABECERA_LOG},
                                         {"grabar.raw", "grabar-", ".raw", ""}};
constexpr int FICHEROS_RUN = 2;

constexpr int LARGO_HORA = 15;  // AAAAMMDD-hhmmss
constexpr int MAX_SUFIJO = 1000;
constexpr long long BYTES_MB = 1048576;

// `t` in local time as kept files are named.
static void Sello(time_t t, char *hora)
{
   struct tm partes;
   localtime_r(&t, &partes);
   strftime(hora, LARGO_HORA + 1, "%Y%m%d-%H%M%S", &partes);
}

static std::string NombreGuardado(const FicheroRun &f, const char *hora, int n)
{
   std::string nombre = std::string(f.prefijo) + hora;
   if (n > 1)
      nombre += "-" + std::to_string(n);
   return nombre + f.extension;
}

static int Existe(const std::string &nombre)
{
   struct stat info;
   return lstat(nombre.c_str(), &info) == 0 || errno != ENOENT;
}

// Renames without ever replacing a file already there: the system's
// no-replace rename, or a hard link and unlink where the file system has no
// such rename.
static int RenombrarSinPisar(const char *de, const char *a)
{
   if (renameat2(AT_FDCWD, de, AT_FDCWD, a, RENAME_NOREPLACE) == 0)
      return 0;
   if (errno != EINVAL && errno != ENOSYS)
      return -1;
   if (link(de, a) != 0)
      return -1;
   return unlink(de);
}

// The first suffix free for every file of the run.
static int SufijoLibre(const char *hora, const int *guardar)
{
   for (int n = 1; n < MAX_SUFIJO; n++) {
      int libre = TRUE;
      for (int i = 0; i < FICHEROS_RUN; i++)
         if (guardar[i] && Existe(NombreGuardado(ficherosRun[i], hora, n)))
            libre = FALSE;
      if (libre)
         return n;
   }
   return MAX_SUFIJO;
}

static int Guardar(const FicheroRun &f, const char *hora, int n, std::vector<std::string> *guardados, char *aviso,
                   size_t largo)
{
   for (; n <= MAX_SUFIJO; n++) {
      std::string destino = NombreGuardado(f, hora, n);
      if (RenombrarSinPisar(f.nombre, destino.c_str()) == 0) {
         fprintf(stderr, "Historial: %s guardado como %s\n", f.nombre, destino.c_str());
         guardados->push_back(destino);
         return TRUE;
      }
      if (errno != EEXIST)
         break;
   }
   snprintf(aviso, largo, "No se puede guardar %s en el historial: %s\n", f.nombre, strerror(errno));
   return FALSE;
}

// Whether the regular file `nombre`, of `bytes` bytes, holds `texto` and
// nothing else.
static int SoloContiene(const char *nombre, off_t bytes, const char *texto)
{
   size_t largo = strlen(texto);
   if (bytes != (off_t)largo)
      return FALSE;
   const char *causa;
   int fd = AbrirLecturaNormal(nombre, &causa);
   if (fd == -1)
      return FALSE;
   std::string leido;
   int leidoBien = LeerTodo(fd, &leido, largo, &causa);
   close(fd);
   return leidoBien && leido == texto;
}

// Whether the run's file `f` is kept, and the time `*hora` it was last
// written: a regular file when its run recorded something in it (not when
// it is empty, as a full disk leaves it); a symbolic link always, as the
// link itself (what it points to is the operator's and stays as it is), at
// the time of the file it points to.
static int PorGuardar(const FicheroRun &f, time_t *hora)
{
   struct stat info;
   if (lstat(f.nombre, &info) != 0)
      return FALSE;
   if (S_ISLNK(info.st_mode)) {
      struct stat destino;
      *hora = (stat(f.nombre, &destino) == 0) ? destino.st_mtime : info.st_mtime;
      return TRUE;
   }
   *hora = info.st_mtime;
   return S_ISREG(info.st_mode) && info.st_size > 0 && !SoloContiene(f.nombre, info.st_size, f.sinNada);
}

int GuardarHistorial(std::vector<std::string> *guardados, char *aviso, size_t largo)
{
   int guardar[FICHEROS_RUN];
   time_t ultima = 0;
   int alguno = FALSE;
   for (int i = 0; i < FICHEROS_RUN; i++) {
      time_t hora;
      guardar[i] = PorGuardar(ficherosRun[i], &hora);
      if (guardar[i]) {
         ultima = alguno ? std::max(ultima, hora) : hora;
         alguno = TRUE;
      }
   }
   if (!alguno)
      return TRUE;
   char hora[LARGO_HORA + 1];
   Sello(ultima, hora);
   int n = SufijoLibre(hora, guardar);
   for (int i = 0; i < FICHEROS_RUN; i++)
      if (guardar[i] && !Guardar(ficherosRun[i], hora, n, guardados, aviso, largo))
         return FALSE;
   return TRUE;
}

// A kept file: its time and suffix order it, oldest first.
struct Guardado {
   std::string nombre;
   std::string hora;
   int sufijo;
   long long bytes;
};

static int SoloCifras(const char *texto, int cuantas)
{
   for (int i = 0; i < cuantas; i++)
      if (texto[i] < '0' || texto[i] > '9')
         return FALSE;
   return TRUE;
}

// "prefix AAAAMMDD-hhmmss [-n] extension" of one of the run's files.
static int EsGuardado(const char *nombre, Guardado *g)
{
   for (const FicheroRun &f : ficherosRun) {
      size_t largoPrefijo = strlen(f.prefijo);
      if (strncmp(nombre, f.prefijo, largoPrefijo) != 0)
         continue;
      const char *hora = nombre + largoPrefijo;
      if (strlen(hora) < LARGO_HORA || !SoloCifras(hora, 8) || hora[8] != '-' || !SoloCifras(hora + 9, 6))
         return FALSE;
      const char *resto = hora + LARGO_HORA;
      int sufijo = 1;
      if (resto[0] == '-') {
         size_t cifras = strspn(resto + 1, "0123456789");
         if (cifras == 0 || cifras > 4 || resto[1] == '0')
            return FALSE;
         sufijo = atoi(resto + 1);
         resto += 1 + cifras;
      }
      if (strcmp(resto, f.extension) != 0)
         return FALSE;
      g->nombre = nombre;
      g->hora.assign(hora, LARGO_HORA);
      g->sufijo = sufijo;
      return TRUE;
   }
   return FALSE;
}

// Kept files dated after `presente` (AAAAMMDD-hhmmss: the clock was once
// ahead) come first, as the oldest; then the rest by their time and suffix.
static std::vector<Guardado> ListarGuardados(const std::string &presente)
{
   std::vector<Guardado> guardados;
   DIR *directorio = opendir(".");
   if (directorio == NULL)
      return guardados;
   while (struct dirent *entrada = readdir(directorio)) {
      Guardado g;
      struct stat info;
      if (EsGuardado(entrada->d_name, &g) && lstat(entrada->d_name, &info) == 0 && S_ISREG(info.st_mode)) {
         g.bytes = info.st_size;
         guardados.push_back(g);
      }
   }
   closedir(directorio);
   std::sort(guardados.begin(), guardados.end(), [&presente](const Guardado &a, const Guardado &b) {
      bool aFuturo = a.hora > presente, bFuturo = b.hora > presente;
      if (aFuturo != bFuturo)
         return aFuturo;
      if (a.hora != b.hora)
         return a.hora < b.hora;
      if (a.sufijo != b.sufijo)
         return a.sufijo < b.sufijo;
      return a.nombre < b.nombre;
   });
   return guardados;
}

void RecortarHistorial(int limiteMb, const std::vector<std::string> &guardadosAhora, time_t ahora)
{
   if (limiteMb == HISTORIAL_SIN_LIMITE)
      return;
   char presente[LARGO_HORA + 1];
   Sello(ahora, presente);
   std::vector<Guardado> guardados = ListarGuardados(presente);
   long long total = 0;
   for (const Guardado &g : guardados)
      total += g.bytes;
   long long limite = (long long)limiteMb * BYTES_MB;
   for (const Guardado &g : guardados) {
      if (total <= limite)
         break;
      if (std::find(guardadosAhora.begin(), guardadosAhora.end(), g.nombre) != guardadosAhora.end())
         continue;
      if (unlink(g.nombre.c_str()) != 0) {
         fprintf(stderr, "%sHistorial: no se puede borrar %s: %s\n", PrefijoDiario(PRIORIDAD_AVISO), g.nombre.c_str(),
                 strerror(errno));
         continue;
      }
      fprintf(stderr, "Historial: borrado %s (historial_max_mb = %d)\n", g.nombre.c_str(), limiteMb);
      total -= g.bytes;
   }
}
