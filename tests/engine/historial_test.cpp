// The station's history: the previous run's files kept under dated names,
// never over another, and the oldest kept files removed past the limit. In a
// directory of the test's own, with the clock of the files' times and the
// present set by the test and the system's rename failing on request
// (--wrap=renameat2).
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "directorio_temporal.h"
#include "engine/historial.h"
#include "tests/support/envoltura.h"

// Runs the engine's saving and trimming of kept files against real files and compares the whole
// directory afterwards. Each case starts as a map of names: Poner writes it to disk, the engine
// function runs, Mirar reads the result back, and Mostrar turns both the result and the expected
// map into text, so that one comparison covers names, contents, links and times. What the engine
// prints on stderr is captured and checked too. The rename wrapper and the tests share
// fallaRenombrar, which has to be set just before the engine call and cleared right after it.
ENVOLTURA(renameat2);

namespace {

// 0: the system's rename; otherwise it fails with this errno.
int fallaRenombrar = 0;

}  // namespace

// With the linker's --wrap, calls to renameat2 arrive here, and the __real_ name reaches the
// system's own.
extern "C" int __wrap_renameat2(int desdeDir, const char *desde, int aDir, const char *a, unsigned int flags) noexcept
{
   // Fails as the system call would, with -1 and errno, and before touching the disk, so the
   // source file stays where it was.
   if (fallaRenombrar != 0) {
      errno = fallaRenombrar;
      return -1;
   }
   return __real_renameat2(desdeDir, desde, aDir, a, flags);
}

namespace {

// Takes the calendar values as written and reads them as UTC: timegm ignores TZ, unlike mktime.
// For 2026-12-15, tm_year is 126 and tm_mon is 11.
time_t Instante(int anio, int mes, int dia, int hora, int minuto, int segundo)
{
   struct tm t = {};
   t.tm_year = anio - 1900;
   t.tm_mon = mes - 1;
   t.tm_mday = dia;
   t.tm_hour = hora;
   t.tm_min = minuto;
   t.tm_sec = segundo;
   return timegm(&t);
}

// The expected names come from these values: kAntes gives the suffix 20261215-201128 and kDespues
// gives 20261216-070509. The trimming tests also pass kDespues as the present.
const time_t kAntes = Instante(2026, 12, 15, 20, 11, 28);
const time_t kDespues = Instante(2026, 12, 16, 7, 5, 9);
const time_t kMuchoDespues = Instante(2030, 10, 1, 0, 0, 0);

// A name in the directory: a file with its text and time, a directory, or
// a symbolic link to `enlace` with its own time.
struct Entrada {
   // The field order matters, since the tables fill it by position: {"L", kAntes} is a file, {"",
   // 0, true} a directory and {"", kAntes, false, "target"} a link.
   std::string texto;
   time_t hora = 0;
   bool directorio = false;
   std::string enlace = "";
};
// Sorted by name, so listings compare equal whatever order readdir gives, and Poner meets "mio"
// before "mio/log_del_cerro.txt" and can create the directory first.
typedef std::map<std::string, Entrada> Directorio;

void Poner(const Directorio &d)
{
   for (const auto &[nombre, e] : d) {
      // Directories get no time, because creating entries inside one changes it; Mirar leaves
      // their time at 0 as well.
      if (e.directorio) {
         ASSERT_EQ(mkdir(nombre.c_str(), 0755), 0);
         continue;
      }
      if (e.enlace.empty())
         EscribirFichero(nombre, e.texto);
      else
         ASSERT_EQ(symlink(e.enlace.c_str(), nombre.c_str()), 0);
      // Access and modification time alike, in whole seconds.
      struct timespec horas[2] = {{e.hora, 0}, {e.hora, 0}};
      // Done after the writing, which would itself set the time to now. AT_SYMLINK_NOFOLLOW dates
      // the link and not its target, so a link can carry kAntes while its file carries kDespues,
      // and a broken link can be dated at all.
      ASSERT_EQ(utimensat(AT_FDCWD, nombre.c_str(), horas, AT_SYMLINK_NOFOLLOW), 0);
   }
}

// The directory as it is: files with their text and time, links with where
// they point and their own time.
Directorio Mirar()
{
   // Only the top level is read: files inside "mio" appear in a starting map but not in the
   // expected one.
   Directorio d;
   DIR *dir = opendir(".");
   while (struct dirent *e = readdir(dir)) {
      std::string nombre = e->d_name;
      if (nombre == "." || nombre == "..")
         continue;
      struct stat info;
      // lstat describes the link itself; stat would follow it, and would fail on a broken one.
      lstat(nombre.c_str(), &info);
      Entrada entrada;
      entrada.directorio = S_ISDIR(info.st_mode);
      if (S_ISLNK(info.st_mode)) {
         // readlink writes no terminator, so the buffer starts zeroed and its last byte is held
         // back.
         char destino[256] = "";
         readlink(nombre.c_str(), destino, sizeof(destino) - 1);
         entrada.enlace = destino;
      } else if (!entrada.directorio) {
         entrada.texto = LeerFichero(nombre);
      }
      if (!entrada.directorio)
         entrada.hora = info.st_mtime;
      d[nombre] = entrada;
   }
   closedir(dir);
   return d;
}

// One line per name, for example log.txt "L" @ and the seconds. The quotes make an empty file
// visible, and the slash or arrow keeps a directory or link from passing for a file.
std::string Mostrar(const Directorio &d)
{
   std::string s;
   for (const auto &[nombre, e] : d) {
      if (e.directorio)
         s += nombre + "/\n";
      else if (!e.enlace.empty())
         s += nombre + " -> " + e.enlace + " @" + std::to_string(e.hora) + "\n";
      else
         s += nombre + " \"" + e.texto + "\" @" + std::to_string(e.hora) + "\n";
   }
   return s;
}

class Historial : public ::testing::Test {
protected:
   void SetUp() override
   {
      // With local time equal to UTC, kAntes reads as 201128 in a file name on a machine in any
      // time zone.
      setenv("TZ", "UTC", 1);
      tzset();
      fallaRenombrar = 0;
   }
   void TearDown() override { fallaRenombrar = 0; }
};

TEST_F(Historial, LosFicherosDelRunAnteriorSeGuardanConSuFecha)
{
   // A null aviso means that the call must return TRUE and leave the message empty; otherwise it
   // must return FALSE with exactly that text.
   struct Caso {
      const char *nombre;
      Directorio antes;
      int falla;  // errno of the system's rename, 0 for none
      Directorio despues;
      const char *aviso;  // nullptr: kept
   };
   const Entrada dir = {"", 0, true};
   // Twenty characters, newline included. A later case has a log.txt of the same length with one
   // letter changed, which must be kept, so comparing sizes alone would not pass.
   const std::string cabecera = "Inicio de grabacion\n";
   // Both files share one suffix, from the later time of those being kept: L at kAntes and R at
   // kDespues both become 20261216-070509. A file that stays behind does not count, so a
   // header-only log.txt at kDespues leaves grabar.raw with 20261215-201128. A name taken for
   // either file moves both on to -2. A rename failing with EINVAL must still end in a kept file,
   // while EIO leaves both in place.
   const Caso casos[] = {
      {"nada que guardar", {}, 0, {}, nullptr},
      {"solo log.txt",
       {{"log.txt", {"Inicio\n", kAntes}}},
       0,
       {{"log-20261215-201128.txt", {"Inicio\n", kAntes}}},
       nullptr},
      {"los dos, con la hora del ultimo escrito",
       {{"log.txt", {"L", kAntes}}, {"grabar.raw", {"R", kDespues}}},
       0,
       {{"log-20261216-070509.txt", {"L", kAntes}}, {"grabar-20261216-070509.raw", {"R", kDespues}}},
       nullptr},
      {"vacios se quedan",
       {{"log.txt", {"", kAntes}}, {"grabar.raw", {"", kDespues}}},
       0,
       {{"log.txt", {"", kAntes}}, {"grabar.raw", {"", kDespues}}},
       nullptr},
      {"grabar.raw vacio se queda",
       {{"log.txt", {"L", kAntes}}, {"grabar.raw", {"", kDespues}}},
       0,
       {{"log-20261215-201128.txt", {"L", kAntes}}, {"grabar.raw", {"", kDespues}}},
       nullptr},
      {"nunca sobre otro guardado: los dos con el mismo sufijo",
       {{"log-20261215-201128.txt", {"viejo", kDespues}}, {"log.txt", {"L", kAntes}}, {"grabar.raw", {"R", kAntes}}},
       0,
       {{"log-20261215-201128.txt", {"viejo", kDespues}},
        {"log-20261215-201128-2.txt", {"L", kAntes}},
        {"grabar-20261215-201128-2.raw", {"R", kAntes}}},
       nullptr},
      {"ni sobre el tercero",
       {{"grabar-20261215-201128.raw", {"1", kAntes}},
        {"grabar-20261215-201128-2.raw", {"2", kAntes}},
        {"grabar.raw", {"R", kAntes}}},
       0,
       {{"grabar-20261215-201128.raw", {"1", kAntes}},
        {"grabar-20261215-201128-2.raw", {"2", kAntes}},
        {"grabar-20261215-201128-3.raw", {"R", kAntes}}},
       nullptr},
      {"log.txt con solo su cabecera se queda: su corrida no anoto nada",
       {{"log.txt", {cabecera, kDespues}}, {"grabar.raw", {"R", kAntes}}},
       0,
       {{"log.txt", {cabecera, kDespues}}, {"grabar-20261215-201128.raw", {"R", kAntes}}},
       nullptr},
      {"log.txt con una entrada se guarda",
       {{"log.txt", {cabecera + "ON 0:0:5 ", kAntes}}},
       0,
       {{"log-20261215-201128.txt", {cabecera + "ON 0:0:5 ", kAntes}}},
       nullptr},
      {"log.txt con otra cosa del mismo largo se guarda",
       {{"log.txt", {"Inicio de grabacioN\n", kAntes}}},
       0,
       {{"log-20261215-201128.txt", {"Inicio de grabacioN\n", kAntes}}},
       nullptr},
      {"un enlace se guarda como enlace, con la hora de su fichero, que no se toca",
       {{"log.txt", {"", kAntes, false, "mio/log_del_cerro.txt"}},
        {"mio", dir},
        {"mio/log_del_cerro.txt", {"L", kDespues}},
        {"grabar.raw", {"", kAntes, false, "mio/grabar_del_cerro.raw"}},
        {"mio/grabar_del_cerro.raw", {"", kAntes}}},
       0,
       {{"log-20261216-070509.txt", {"", kAntes, false, "mio/log_del_cerro.txt"}},
        {"mio", dir},
        {"grabar-20261216-070509.raw", {"", kAntes, false, "mio/grabar_del_cerro.raw"}}},
       nullptr},
      {"un enlace roto se guarda con su propia hora",
       {{"grabar.raw", {"", kAntes, false, "/no/existe/grabar.raw"}}},
       0,
       {{"grabar-20261215-201128.raw", {"", kAntes, false, "/no/existe/grabar.raw"}}},
       nullptr},
      {"lo que no es un fichero normal se queda",
       {{"log.txt", dir}, {"grabar.raw", {"R", kAntes}}},
       0,
       {{"log.txt", dir}, {"grabar-20261215-201128.raw", {"R", kAntes}}},
       nullptr},
      {"sistema de ficheros sin renombrar sin pisar",
       {{"log.txt", {"L", kAntes}}},
       EINVAL,
       {{"log-20261215-201128.txt", {"L", kAntes}}},
       nullptr},
      {"no se puede guardar",
       {{"log.txt", {"L", kAntes}}, {"grabar.raw", {"R", kAntes}}},
       EIO,
       {{"log.txt", {"L", kAntes}}, {"grabar.raw", {"R", kAntes}}},
       "No se puede guardar log.txt en el historial: Input/output error\n"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      DirectorioTemporal trabajo;
      Poner(c.antes);
      // Set after the directory is ready and cleared after the call, so only the engine's renames
      // meet the failure.
      fallaRenombrar = c.falla;
      char aviso[256] = "";
      std::vector<std::string> guardados;
      testing::internal::CaptureStderr();
      int guardado = GuardarHistorial(&guardados, aviso, sizeof(aviso));
      std::string dicho = testing::internal::GetCapturedStderr();
      fallaRenombrar = 0;
      EXPECT_EQ(guardado, c.aviso == nullptr ? TRUE : FALSE);
      EXPECT_STREQ(aviso, c.aviso == nullptr ? "" : c.aviso);
      EXPECT_EQ(Mostrar(Mirar()), Mostrar(c.despues));
      // Names in the expected directory that were not there before are the kept ones. Each must be
      // announced on stderr, and together they must equal the returned list; where nothing is
      // kept, that list must be empty.
      std::vector<std::string> nuevos;
      for (const auto &[nombre, e] : c.despues) {
         if (c.antes.count(nombre) == 0) {
            EXPECT_NE(dicho.find(" guardado como " + nombre + "\n"), std::string::npos) << dicho;
            nuevos.push_back(nombre);
         }
      }
      // The map already yields nuevos in name order; sorting the other side leaves the order of
      // return out of the check.
      std::sort(guardados.begin(), guardados.end());
      EXPECT_EQ(guardados, nuevos);
   }
}

// Past the limit the oldest kept files go first, by the time in their names
// and then their number (-2 before -10); nothing else in the directory is
// touched.
TEST_F(Historial, ElLimiteQuitaLosMasViejosPrimero)
{
   const std::string kb400(400000, 'x'), kb700(700000, 'y');
   // The five kept files add up to 2.6 million bytes. The rest are near misses: a short date, an
   // extra ending, the wrong extension, a number with a leading zero, a directory. Counting their
   // 4.9 million would force removals at a limit of 3. File times are all equal, so the order can
   // only come from the names.
   const Directorio antes = {
      {"log-20261201-000000.txt", {kb700, kAntes}},
      {"grabar-20261201-120000.raw", {kb700, kAntes}},
      {"log-20261202-000000.txt", {kb400, kAntes}},
      {"log-20261202-000000-2.txt", {kb400, kAntes}},
      {"log-20261202-000000-10.txt", {kb400, kAntes}},
      {"log.txt", {kb700, kAntes}},
      {"grabar.raw", {kb700, kAntes}},
      {"notas.txt", {kb700, kAntes}},
      {"log-2026.txt", {kb700, kAntes}},
      {"log-20261203-000000.txt.bak", {kb700, kAntes}},
      {"grabar-20261203-000000.txt", {kb700, kAntes}},
      {"log-20261130-000000-02.txt", {kb700, kAntes}},
      {"log-20261129-000000.txt", {"", 0, true}},
   };
   struct Caso {
      int limiteMb;
      std::vector<std::string> quitados;
   };
   // At a limit of 1, removing 700,000, 700,000 and 400,000 bytes takes 2.6 million to 1.9, 1.2
   // and 0.8 million, and the trimming stops there.
   const Caso casos[] = {
      {HISTORIAL_SIN_LIMITE, {}},
      {3, {}},
      {1, {"log-20261201-000000.txt", "grabar-20261201-120000.raw", "log-20261202-000000.txt"}},
      {0,
       {"log-20261201-000000.txt", "grabar-20261201-120000.raw", "log-20261202-000000.txt", "log-20261202-000000-2.txt",
        "log-20261202-000000-10.txt"}},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.limiteMb);
      DirectorioTemporal trabajo;
      Poner(antes);
      testing::internal::CaptureStderr();
      RecortarHistorial(c.limiteMb, {}, kDespues);
      std::string dicho = testing::internal::GetCapturedStderr();
      Directorio esperado = antes;
      for (const std::string &nombre : c.quitados)
         esperado.erase(nombre);
      EXPECT_EQ(Mostrar(Mirar()), Mostrar(esperado));
      // The directory shows only which files went; matching the whole of stderr, line by line,
      // also fixes the order in which they went.
      std::string orden;
      for (const std::string &nombre : c.quitados)
         orden += "Historial: borrado " + nombre + " (historial_max_mb = " + std::to_string(c.limiteMb) + ")\n";
      EXPECT_EQ(dicho, orden);
   }
}

// The files kept at this start are never removed, however far past the
// limit; kept files named after the present (a clock that was once ahead)
// go first, as the oldest, instead of staying for ever.
TEST_F(Historial, LoGuardadoAhoraSeQuedaYLoDelFuturoEsLoMasViejo)
{
   const std::string kb400(400000, 'x'), kb700(700000, 'y');
   // These add up to 3.2 million bytes, with the two files just kept included: without their 1.4
   // million, a limit of 3 would remove nothing.
   const Directorio antes = {
      {"log-20301001-000000.txt", {kb700, kMuchoDespues}}, {"grabar-20301001-000000.raw", {kb700, kMuchoDespues}},
      {"log-20261201-000000.txt", {kb400, kAntes}},        {"log-20261215-201128.txt", {kb700, kAntes}},
      {"grabar-20261215-201128.raw", {kb700, kAntes}},
   };
   const std::vector<std::string> guardadosAhora = {"log-20261215-201128.txt", "grabar-20261215-201128.raw"};
   struct Caso {
      int limiteMb;
      std::vector<std::string> quitados;
   };
   // Two files with the same future date go in name order, grabar before log. A limit of 3 stops
   // at 2.5 million and a limit of 2 at 1.8 million. Limits of 1 and 0 give the same result, since
   // after the third removal only the protected files remain, at 1.4 million.
   const Caso casos[] = {
      {3, {"grabar-20301001-000000.raw"}},
      {2, {"grabar-20301001-000000.raw", "log-20301001-000000.txt"}},
      {1, {"grabar-20301001-000000.raw", "log-20301001-000000.txt", "log-20261201-000000.txt"}},
      {0, {"grabar-20301001-000000.raw", "log-20301001-000000.txt", "log-20261201-000000.txt"}},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.limiteMb);
      DirectorioTemporal trabajo;
      Poner(antes);
      testing::internal::CaptureStderr();
      // The present is 2026-12-16, so names dated 2030 count as future ones and go before
      // log-20261201-000000.txt.
      RecortarHistorial(c.limiteMb, guardadosAhora, kDespues);
      std::string dicho = testing::internal::GetCapturedStderr();
      Directorio esperado = antes;
      for (const std::string &nombre : c.quitados)
         esperado.erase(nombre);
      EXPECT_EQ(Mostrar(Mirar()), Mostrar(esperado));
      std::string orden;
      for (const std::string &nombre : c.quitados)
         orden += "Historial: borrado " + nombre + " (historial_max_mb = " + std::to_string(c.limiteMb) + ")\n";
      EXPECT_EQ(dicho, orden);
   }
}

}  // namespace
