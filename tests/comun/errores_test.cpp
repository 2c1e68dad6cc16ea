// The operator's messages on stderr, and with the journal as stderr
// (JOURNAL_STREAM naming it) each of their lines an error's ("<3>").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "comun/errores.h"

namespace {

// What AvisarOperador(mensaje) writes on stderr, with stderr a file that
// JOURNAL_STREAM names or not.
std::string Escrito(const char *mensaje, bool diario)
{
   char plantilla[] = "/tmp/brisalto_erroresXXXXXX";
   int fichero = mkstemp(plantilla);
   struct stat datos = {};
   fstat(fichero, &datos);
   if (diario)
      setenv("JOURNAL_STREAM", (std::to_string(datos.st_dev) + ":" + std::to_string(datos.st_ino)).c_str(), 1);
   else
      unsetenv("JOURNAL_STREAM");
   fflush(stderr);
   int guardado = dup(STDERR_FILENO);
   dup2(fichero, STDERR_FILENO);
   AvisarOperador(mensaje);
   dup2(guardado, STDERR_FILENO);
   close(guardado);
   close(fichero);
   unsetenv("JOURNAL_STREAM");
   std::ostringstream texto;
   texto << std::ifstream(plantilla).rdbuf();
   unlink(plantilla);
   return texto.str();
}

struct Caso {
   const char *mensaje;
   const char *sinDiario;
   const char *conDiario;
};

const Caso kCasos[] = {
   {"Una linea\n", "Una linea\n", "<3>Una linea\n"},
   {"Sin salto", "Sin salto\n", "<3>Sin salto\n"},
   {"Primera\nSegunda\n", "Primera\nSegunda\n", "<3>Primera\n<3>Segunda\n"},
   {"Primera\n\nTercera", "Primera\n\nTercera\n", "<3>Primera\n<3>\n<3>Tercera\n"},
   {"", "\n", "<3>\n"},
};

TEST(Errores, CadaLineaDelAvisoLlevaLaPrioridadEnElDiario)
{
   avisosSinVentana = 1;
   for (const Caso &caso : kCasos) {
      SCOPED_TRACE(caso.mensaje);
      EXPECT_EQ(Escrito(caso.mensaje, false), caso.sinDiario);
      EXPECT_EQ(Escrito(caso.mensaje, true), caso.conDiario);
   }
}

}  // namespace
