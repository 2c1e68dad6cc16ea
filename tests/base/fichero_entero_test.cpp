/*
 * Exercises LeerFicheroEntero and EscribirFicheroEntero on a real file system: content,
 * permissions, symbolic links, refusals and a write stopped by a size limit. The fixture gives
 * each test its own temporary directory, and its helpers prepare files there and look at what a
 * call left behind. Listing the directory matters as much as reading the file, because a leftover
 * working file would show up there. The results compared are 0 for success, an errno value, or
 * NO_ES_NORMAL.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/fichero_entero.h"
#include "base/fichero_normal.h"

namespace {

class FicheroEntero : public ::testing::Test {
protected:
   void SetUp() override
   {
      // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
      // pointer to a literal.
      char plantilla[] = "/tmp/brisalto_entero_XXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      dir = plantilla;
   }
   void TearDown() override
   {
      // Write permission comes back first: an ordinary user's rm could not empty a directory left
      // at 0555, such as "cerrado", if a file had ended up in it.
      std::string orden = "chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'";
      ASSERT_EQ(system(orden.c_str()), 0);
   }
   std::string Ruta(const std::string &nombre) const { return dir + "/" + nombre; }
   void Escribir(const std::string &nombre, const std::string &texto) const { std::ofstream(Ruta(nombre)) << texto; }
   std::string Leer(const std::string &nombre) const
   {
      std::ifstream f(Ruta(nombre));
      std::stringstream texto;
      texto << f.rdbuf();
      return texto.str();
   }
   // What a directory under the test's holds, sorted.
   std::vector<std::string> Ficheros(const std::string &sub = "") const
   {
      std::vector<std::string> nombres;
      DIR *d = opendir((dir + sub).c_str());
      while (struct dirent *e = readdir(d))
         if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            nombres.push_back(e->d_name);
      closedir(d);
      // readdir promises no order; sorted names can be compared directly with an expected list.
      std::sort(nombres.begin(), nombres.end());
      return nombres;
   }
   mode_t Modo(const std::string &nombre) const
   {
      // stat follows links, so for a link this gives the mode of the file it ends at; the mask
      // drops the file type bits.
      struct stat info;
      EXPECT_EQ(stat(Ruta(nombre).c_str(), &info), 0) << nombre;
      return info.st_mode & 07777;
   }

   std::string dir;
};

// Read whole, or with the reason; a limit stops the read once passed.
TEST_F(FicheroEntero, SeLeeEnteroOConSuCausa)
{
   Escribir("fichero", "linea uno\nlinea dos\n");
   std::string texto;
   // max_size() is a limit no file here reaches, so only the file itself decides the result.
   EXPECT_EQ(LeerFicheroEntero(Ruta("fichero").c_str(), &texto, texto.max_size()), 0);
   EXPECT_EQ(texto, "linea uno\nlinea dos\n");
   ASSERT_EQ(mkfifo(Ruta("fifo").c_str(), 0644), 0);
   // Nobody has the FIFO open for writing, so a plain blocking open would hang the test here.
   EXPECT_EQ(LeerFicheroEntero(Ruta("fifo").c_str(), &texto, texto.max_size()), NO_ES_NORMAL);
   EXPECT_EQ(LeerFicheroEntero(Ruta("no_esta").c_str(), &texto, texto.max_size()), ENOENT);
   EXPECT_EQ(LeerFicheroEntero(dir.c_str(), &texto, texto.max_size()), EISDIR);
}

// A file replaced keeps its permissions; a new one gets the mode asked for,
// whatever the umask; nothing is left beside it.
TEST_F(FicheroEntero, LosPermisosSeConservan)
{
   for (mode_t modo : {0600, 0640, 0604, 0664, 0444}) {
      SCOPED_TRACE(modo);
      Escribir("fichero", "antes\n");
      // The owner's write bit is added each time, so 0444 is tried as 0644; read-only files are
      // covered by the refusal test below.
      ASSERT_EQ(chmod(Ruta("fichero").c_str(), modo | 0200), 0);
      ASSERT_EQ(EscribirFicheroEntero(Ruta("fichero").c_str(), "despues\n", 0644), 0);
      EXPECT_EQ(Leer("fichero"), "despues\n");
      EXPECT_EQ(Modo("fichero"), modo | 0200);
      EXPECT_EQ(Ficheros(), std::vector<std::string>{"fichero"});
   }
   // Under this umask a plain creation with 0644 would end as 0600, so finding 0644 shows that the
   // umask did not count.
   mode_t umascara = umask(077);
   for (mode_t modo : {0644, 0600}) {
      SCOPED_TRACE(modo);
      // Without this the second round would replace the 0644 file and keep its mode instead of
      // creating one with 0600.
      unlink(Ruta("nuevo").c_str());
      ASSERT_EQ(EscribirFicheroEntero(Ruta("nuevo").c_str(), "nuevo\n", modo), 0);
      EXPECT_EQ(Leer("nuevo"), "nuevo\n");
      EXPECT_EQ(Modo("nuevo"), modo);
   }
   umask(umascara);
}

// A symbolic link (relative, absolute, through another link, to a file not
// there yet) stays the link it was: the file it ends at gets the text, with
// its permissions, and nothing is left on either side.
TEST_F(FicheroEntero, UnEnlaceSimbolicoSeSigue)
{
   struct Caso {
      const char *nombre;
      std::vector<std::pair<std::string, std::string>> enlaces;  // name in dir, what it points to
      bool existe;
   };
   const Caso casos[] = {
      {"relativo", {{"enlace", "conf/real"}}, true},
      {"dos enlaces", {{"enlace", "otro"}, {"otro", "conf/real"}}, true},
      {"absoluto", {{"enlace", "@/conf/real"}}, true},
      {"a un fichero que no esta", {{"enlace", "conf/real"}}, false},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      // The star is outside the quotes so that the shell expands it: the contents go and the
      // directory stays for the next case.
      std::string orden = "rm -rf '" + dir + "'/*";
      ASSERT_EQ(system(orden.c_str()), 0);
      ASSERT_EQ(mkdir(Ruta("conf").c_str(), 0755), 0);
      if (c.existe) {
         Escribir("conf/real", "antes\n");
         ASSERT_EQ(chmod(Ruta("conf/real").c_str(), 0600), 0);
      }
      std::vector<std::string> nombres = {"conf"};
      for (const auto &enlace : c.enlaces) {
         // A leading '@' stands for the test's directory, known only at run time: "@/conf/real"
         // becomes the absolute path of conf/real.
         std::string a = enlace.second[0] == '@' ? dir + enlace.second.substr(1) : enlace.second;
         ASSERT_EQ(symlink(a.c_str(), Ruta(enlace.first).c_str()), 0);
         nombres.push_back(enlace.first);
      }
      ASSERT_EQ(EscribirFicheroEntero(Ruta("enlace").c_str(), "despues\n", 0644), 0);
      for (const auto &enlace : c.enlaces) {
         struct stat info;
         // lstat looks at the link itself; stat would follow it and never report a link.
         ASSERT_EQ(lstat(Ruta(enlace.first).c_str(), &info), 0);
         EXPECT_TRUE(S_ISLNK(info.st_mode)) << enlace.first;
      }
      EXPECT_EQ(Leer("conf/real"), "despues\n");
      // An existing target keeps its 0600 although 0644 is asked for; one created through the link
      // gets the 0644.
      EXPECT_EQ(Modo("conf/real"), c.existe ? 0600u : 0644u);
      std::sort(nombres.begin(), nombres.end());
      EXPECT_EQ(Ficheros(), nombres);
      EXPECT_EQ(Ficheros("/conf"), std::vector<std::string>{"real"});
   }
   // A link to itself never resolves, so the call has to give up with ELOOP.
   ASSERT_EQ(symlink("bucle", Ruta("bucle").c_str()), 0);
   EXPECT_EQ(EscribirFicheroEntero(Ruta("bucle").c_str(), "x", 0644), ELOOP);
}

// What stands in the way is refused with its reason before anything is
// written, and left as it was.
TEST_F(FicheroEntero, LoQueNoSePuedeSustituirSeRechaza)
{
   ASSERT_EQ(mkdir(Ruta("directorio").c_str(), 0755), 0);
   ASSERT_EQ(mkfifo(Ruta("fifo").c_str(), 0644), 0);
   // Writing to /dev/full fails with ENOSPC, so getting NO_ES_NORMAL shows that the kind of file
   // was checked first.
   ASSERT_EQ(symlink("/dev/full", Ruta("dispositivo").c_str()), 0);
   ASSERT_EQ(symlink("directorio", Ruta("enlace_directorio").c_str()), 0);
   Escribir("solo_lectura", "antes\n");
   ASSERT_EQ(chmod(Ruta("solo_lectura").c_str(), 0444), 0);
   ASSERT_EQ(mkdir(Ruta("cerrado").c_str(), 0555), 0);
   struct Caso {
      const char *nombre;
      int error;
   };
   const Caso casos[] = {
      {"directorio", EISDIR},        {"fifo", NO_ES_NORMAL},     {"dispositivo", NO_ES_NORMAL},
      {"enlace_directorio", EISDIR}, {"no_hay/fichero", ENOENT},
   };
   // Taken once everything is set up, so that any file added or lost by the refused calls shows in
   // the comparison below.
   const std::vector<std::string> antes = Ficheros();
   for (const Caso &c : casos)
      EXPECT_EQ(EscribirFicheroEntero(Ruta(c.nombre).c_str(), "x\n", 0644), c.error) << c.nombre;
   // Root passes over permission bits, so EACCES can be expected only from an ordinary user.
   if (geteuid() != 0) {
      EXPECT_EQ(EscribirFicheroEntero(Ruta("solo_lectura").c_str(), "x\n", 0644), EACCES);
      EXPECT_EQ(EscribirFicheroEntero(Ruta("cerrado/fichero").c_str(), "x\n", 0644), EACCES);
   }
   EXPECT_EQ(Leer("solo_lectura"), "antes\n");
   EXPECT_EQ(Ficheros(), antes);
   EXPECT_TRUE(Ficheros("/cerrado").empty());
}

// Under a file-size limit (ulimit -f) the write past it fails with EFBIG
// instead of ending the process: the file is as it was, nothing is left.
TEST_F(FicheroEntero, ElLimiteDeTamanoDejaElFicheroComoEstaba)
{
   const std::string antes = "un texto corto\n";
   Escribir("fichero", antes);
   struct rlimit previo;
   getrlimit(RLIMIT_FSIZE, &previo);
   struct rlimit tope = previo;
   // Only the soft limit goes down; an unprivileged process could not raise a lowered hard limit
   // again.
   tope.rlim_cur = 100;
   setrlimit(RLIMIT_FSIZE, &tope);
   // 1000 bytes against a limit of 100. The result is kept and the limit restored before any
   // check, so that the test's own output is not cut by it.
   int error = EscribirFicheroEntero(Ruta("fichero").c_str(), std::string(1000, 'x'), 0644);
   setrlimit(RLIMIT_FSIZE, &previo);
   EXPECT_EQ(error, EFBIG);
   EXPECT_EQ(Leer("fichero"), antes);
   EXPECT_EQ(Ficheros(), std::vector<std::string>{"fichero"});
   sigset_t pendientes;
   sigpending(&pendientes);
   // A SIGXFSZ blocked during the write but left pending would end the process later, once
   // unblocked.
   EXPECT_FALSE(sigismember(&pendientes, SIGXFSZ));
}

}  // namespace
