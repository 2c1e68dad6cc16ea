// The journal as stdout or stderr: JOURNAL_STREAM names a stream by
// "device:inode", and only the descriptor that is that stream counts.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diario.h"

namespace {

// Holds two open descriptors on different files, so their "device:inode" names differ: flujo plays
// the journal stream and otro, on /dev/null, is the one that must not match.
class Diario : public ::testing::Test {
protected:
   int flujo = -1;
   int otro = -1;
   std::string nombre;

   void SetUp() override
   {
      char plantilla[] = "/tmp/brisalto_diarioXXXXXX";
      flujo = mkstemp(plantilla);
      // mkstemp writes the real name over the X's in the array, so the copy is taken after the
      // call; TearDown needs it to unlink the file.
      nombre = plantilla;
      otro = open("/dev/null", O_WRONLY | O_CLOEXEC);
      ASSERT_GE(flujo, 0);
      ASSERT_GE(otro, 0);
   }

   void TearDown() override
   {
      // The environment belongs to the whole process, so a value left here would reach the next
      // test.
      unsetenv("JOURNAL_STREAM");
      close(flujo);
      close(otro);
      unlink(nombre.c_str());
   }

   std::string Nombre(int fd)
   {
      struct stat datos;
      fstat(fd, &datos);
      return std::to_string(datos.st_dev) + ":" + std::to_string(datos.st_ino);
   }
};

TEST_F(Diario, SoloElFlujoQueNombraJournalStream)
{
   struct Caso {
      const char *valor;  // nullptr: unset; "": the stream's own name
      int esperado;
   };
   // "1:2" is well formed but names another stream. The last case repeats "" so that a match is
   // still found after values that were refused.
   const Caso casos[] = {{nullptr, FALSE}, {"", TRUE}, {"1:2", FALSE}, {"basura", FALSE}, {"", TRUE}};
   for (const Caso &caso : casos) {
      if (caso.valor == nullptr)
         unsetenv("JOURNAL_STREAM");
      else
         setenv("JOURNAL_STREAM", caso.valor[0] ? caso.valor : Nombre(flujo).c_str(), 1);
      SCOPED_TRACE(caso.valor ? caso.valor : "(unset)");
      EXPECT_EQ(EnDiario(flujo), caso.esperado);
      EXPECT_FALSE(EnDiario(otro));
   }
}

// The prefix looks at stderr: "<3>" and "<4>" when it is the journal.
TEST_F(Diario, PrefijoDeStderr)
{
   // Keeps the real stderr so it can be put back. The prefixes are stored as strings and compared
   // only after that.
   int guardado = dup(STDERR_FILENO);
   dup2(flujo, STDERR_FILENO);
   setenv("JOURNAL_STREAM", Nombre(flujo).c_str(), 1);
   std::string error = PrefijoDiario(PRIORIDAD_ERROR);
   std::string aviso = PrefijoDiario(PRIORIDAD_AVISO);
   // stderr is still flujo here while the variable names otro, so no prefix is expected.
   setenv("JOURNAL_STREAM", Nombre(otro).c_str(), 1);
   std::string fuera = PrefijoDiario(PRIORIDAD_ERROR);
   dup2(guardado, STDERR_FILENO);
   close(guardado);
   EXPECT_EQ(error, "<3>");
   EXPECT_EQ(aviso, "<4>");
   EXPECT_EQ(fuera, "");
}

}  // namespace
