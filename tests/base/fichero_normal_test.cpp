/*
 * Tests opening, writing and reading through AbrirFicheroNormal, EscribirEntero and LeerResto on
 * real files. SetUp makes a temporary directory, Ruta names entries in it and TearDown deletes it,
 * so the tests share no files. One test runs a table of names, flags and expected errors; the
 * other writes a file, reads it back under several limits, then provokes a failure each way.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fichero_normal.h"

namespace {

// A directory of the test's own, removed with what it holds.
class FicheroNormal : public ::testing::Test {
protected:
   void SetUp() override
   {
      // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
      // pointer to a literal.
      char plantilla[] = "/tmp/brisalto_normal_XXXXXX";
      ASSERT_NE(mkdtemp(plantilla), nullptr);
      dir = plantilla;
   }
   void TearDown() override
   {
      std::string orden = "rm -rf '" + dir + "'";
      ASSERT_EQ(system(orden.c_str()), 0);
   }
   std::string Ruta(const char *nombre) const { return dir + "/" + nombre; }

   std::string dir;
};

// Only a regular file opens, and nothing blocks the open: each other kind
// of name is refused at once with its reason.
TEST_F(FicheroNormal, SoloUnFicheroNormalSeAbreYNadaEspera)
{
   ASSERT_EQ(mkfifo(Ruta("fifo").c_str(), 0644), 0);
   ASSERT_EQ(mkdir(Ruta("directorio").c_str(), 0755), 0);
   ASSERT_EQ(close(open(Ruta("fichero").c_str(), O_WRONLY | O_CREAT, 0644)), 0);
   ASSERT_EQ(symlink("fichero", Ruta("enlace").c_str()), 0);
   struct Caso {
      std::string ruta;
      int flags;
      int error;  // 0: opens
   };
   // A FIFO without a reader fails a non-blocking write-only open with ENXIO, before its type can
   // be looked at; O_RDWR needs no reader on Linux, so that case ends in NO_ES_NORMAL.
   const Caso casos[] = {
      {Ruta("fichero"), O_RDONLY, 0},
      {Ruta("fichero"), O_WRONLY | O_TRUNC, 0},
      {Ruta("nuevo"), O_WRONLY | O_CREAT | O_TRUNC, 0},
      {Ruta("enlace"), O_RDONLY, 0},
      {Ruta("enlace"), O_WRONLY | O_NOFOLLOW, ELOOP},
      {Ruta("no_esta"), O_RDONLY, ENOENT},
      {Ruta("fifo"), O_RDONLY, NO_ES_NORMAL},
      {Ruta("fifo"), O_WRONLY, ENXIO},
      {Ruta("fifo"), O_RDWR, NO_ES_NORMAL},
      {Ruta("directorio"), O_RDONLY, EISDIR},
      {Ruta("directorio"), O_WRONLY | O_CREAT | O_TRUNC, EISDIR},
      {"/dev/null", O_RDONLY, NO_ES_NORMAL},
      {"/dev/null", O_WRONLY, NO_ES_NORMAL},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.ruta + " flags " + std::to_string(c.flags));
      int error = 0;
      int fd = AbrirFicheroNormal(c.ruta.c_str(), c.flags, 0644, &error);
      if (c.error == 0) {
         ASSERT_GE(fd, 0) << error;
         // No case passes O_CLOEXEC, so the function must add it.
         EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
         close(fd);
      } else {
         EXPECT_EQ(fd, -1);
         EXPECT_EQ(error, c.error);
      }
   }
}

// Everything written goes in; a read stops once past its limit; the
// system's reason when a descriptor takes or gives nothing.
TEST_F(FicheroNormal, EscribirYLeerEnteros)
{
   std::string texto(100000, 'x');
   // 4096 leaves a remainder of 14 over 26 letters, so a block lost or repeated shifts the
   // pattern.
   for (size_t i = 0; i < texto.size(); i++)
      texto[i] = (char)('a' + i % 26);
   int error = 0;
   int fd = AbrirFicheroNormal(Ruta("datos").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644, &error);
   ASSERT_GE(fd, 0);
   EXPECT_EQ(EscribirEntero(fd, texto.data(), texto.size()), 0);
   close(fd);

   struct Caso {
      size_t tope;
      size_t leidos;
   };
   // Reading goes by blocks of 4096 bytes: limits 10 and 0 both give one whole block and still
   // return 0, so only the size tells the caller of the excess.
   for (const Caso &c : {Caso{SIZE_MAX, texto.size()}, Caso{10, 4096}, Caso{0, 4096}}) {
      SCOPED_TRACE(c.tope);
      fd = AbrirFicheroNormal(Ruta("datos").c_str(), O_RDONLY, 0, &error);
      ASSERT_GE(fd, 0);
      std::string leido;
      EXPECT_EQ(LeerResto(fd, &leido, c.tope), 0);
      close(fd);
      EXPECT_EQ(leido, texto.substr(0, c.leidos));
   }

   // /dev/full refuses each write with ENOSPC, without filling a disk.
   fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
   ASSERT_GE(fd, 0);
   EXPECT_EQ(EscribirEntero(fd, "x", 1), ENOSPC);
   close(fd);
   std::string leido;
   EXPECT_EQ(LeerResto(-1, &leido, SIZE_MAX), EBADF);
}

}  // namespace
