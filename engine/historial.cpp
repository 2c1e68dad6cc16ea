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

// The files of a run, and the names they are kept under: prefix, time,
// suffix, extension.
struct FicheroRun {
   const char *nombre;
   const char *prefijo;
   const char *extension;
};
constexpr FicheroRun ficherosRun[] = {{"log.txt", "log-", ".txt"}, {"grabar.raw", "grabar-", ".raw"}};
constexpr int FICHEROS_RUN = 2;

constexpr int LARGO_HORA = 15;  // AAAAMMDD-hhmmss
constexpr int MAX_SUFIJO = 1000;
constexpr long long BYTES_MB = 1048576;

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

static int Guardar(const FicheroRun &f, const char *hora, int n, char *aviso, size_t largo)
{
   for (; n <= MAX_SUFIJO; n++) {
      std::string destino = NombreGuardado(f, hora, n);
      if (RenombrarSinPisar(f.nombre, destino.c_str()) == 0) {
         fprintf(stderr, "Historial: %s guardado como %s\n", f.nombre, destino.c_str());
         return TRUE;
      }
      if (errno != EEXIST)
         break;
   }
   snprintf(aviso, largo, "No se puede guardar %s en el historial: %s\n", f.nombre, strerror(errno));
   return FALSE;
}

int GuardarHistorial(char *aviso, size_t largo)
{
   int guardar[FICHEROS_RUN];
   time_t ultima = 0;
   int alguno = FALSE;
   for (int i = 0; i < FICHEROS_RUN; i++) {
      struct stat info;
      guardar[i] = lstat(ficherosRun[i].nombre, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
      if (guardar[i]) {
         ultima = alguno ? std::max(ultima, info.st_mtime) : info.st_mtime;
         alguno = TRUE;
      }
   }
   if (!alguno)
      return TRUE;
   struct tm partes;
   char hora[LARGO_HORA + 1];
   localtime_r(&ultima, &partes);
   strftime(hora, sizeof(hora), "%Y%m%d-%H%M%S", &partes);
   int n = SufijoLibre(hora, guardar);
   for (int i = 0; i < FICHEROS_RUN; i++)
      if (guardar[i] && !Guardar(ficherosRun[i], hora, n, aviso, largo))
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

static std::vector<Guardado> ListarGuardados()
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
   std::sort(guardados.begin(), guardados.end(), [](const Guardado &a, const Guardado &b) {
      if (a.hora != b.hora)
         return a.hora < b.hora;
      if (a.sufijo != b.sufijo)
         return a.sufijo < b.sufijo;
      return a.nombre < b.nombre;
   });
   return guardados;
}

void RecortarHistorial(int limiteMb)
{
   if (limiteMb == HISTORIAL_SIN_LIMITE)
      return;
   std::vector<Guardado> guardados = ListarGuardados();
   long long total = 0;
   for (const Guardado &g : guardados)
      total += g.bytes;
   long long limite = (long long)limiteMb * BYTES_MB;
   for (const Guardado &g : guardados) {
      if (total <= limite)
         break;
      if (unlink(g.nombre.c_str()) != 0) {
         fprintf(stderr, "Historial: no se puede borrar %s: %s\n", g.nombre.c_str(), strerror(errno));
         continue;
      }
      fprintf(stderr, "Historial: borrado %s (historial_max_mb = %d)\n", g.nombre.c_str(), limiteMb);
      total -= g.bytes;
   }
}
