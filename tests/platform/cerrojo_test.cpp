// The lock of a file held by one process at a time: taken without waiting,
// the holder's id written in it and told to the next process that tries; a
// name that is not a file of the program's own refused with the reason.
// Another holder is a child process of the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/cerrojo.h"
#include "tests/platform/apoyo.h"

namespace {

std::string PidEnLinea(pid_t pid)
{
   return std::to_string(pid) + "\n";
}

// A child process that takes the lock of `ruta` and holds it until
// Soltar(): its id, or -1 when it could not take it.
class OtroProceso {
public:
   explicit OtroProceso(const std::string &ruta)
   {
      int aviso[2];
      if (pipe(aviso) != 0 || pipe(fin) != 0)
         return;
      pid = fork();
      if (pid == 0) {
         close(aviso[0]);
         close(fin[1]);
         pid_t dueno = 0;
         const char *causa = "";
         char tomado = TomarCerrojo(ruta.c_str(), 0644, &dueno, &causa) == CERROJO_TOMADO ? 's' : 'n';
         char c;
         if (write(aviso[1], &tomado, 1) != 1 || read(fin[0], &c, 1) < 0)
            _exit(1);
         _exit(0);
      }
      close(aviso[1]);
      close(fin[0]);
      char tomado = 'n';
      if (read(aviso[0], &tomado, 1) != 1 || tomado != 's')
         Soltar();
      close(aviso[0]);
   }
   ~OtroProceso() { Soltar(); }
   // Ends the child, and with it its lock.
   void Soltar()
   {
      if (pid <= 0)
         return;
      close(fin[1]);
      waitpid(pid, nullptr, 0);
      pid = -1;
   }
   pid_t pid = -1;

private:
   int fin[2] = {-1, -1};
};

TEST(Cerrojo, LibreSeTomaYLlevaElPidDeQuienLoTiene)
{
   struct Caso {
      const char *nombre;
      const char *antes;  // nullptr: no file
   };
   const Caso casos[] = {
      {"sin fichero", nullptr},
      {"dejado por un proceso que ya termino", "99999999\n"},
      {"vacio", ""},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.nombre);
      DirectorioPrueba dir;
      std::string ruta = dir.Ruta("brisalto.lock");
      if (c.antes != nullptr)
         EscribirTexto(ruta, c.antes);
      pid_t dueno = -5;
      const char *causa = "";
      EXPECT_EQ(TomarCerrojo(ruta.c_str(), 0644, &dueno, &causa), CERROJO_TOMADO);
      EXPECT_EQ(dueno, -5);
      EXPECT_EQ(LeerTexto(ruta), PidEnLinea(getpid()));
   }
}

// Held by another process: refused at once with its id, the file as that
// process left it; once the holder ends, the next try takes it.
TEST(Cerrojo, TomadoPorOtroDiceQuienYSeSueltaAlTerminar)
{
   DirectorioPrueba dir;
   std::string ruta = dir.Ruta("brisalto.lock");
   OtroProceso otro(ruta);
   ASSERT_GT(otro.pid, 0);
   ASSERT_EQ(LeerTexto(ruta), PidEnLinea(otro.pid));
   pid_t dueno = 0;
   const char *causa = "";
   EXPECT_EQ(TomarCerrojo(ruta.c_str(), 0644, &dueno, &causa), CERROJO_OCUPADO);
   EXPECT_EQ(dueno, otro.pid);
   EXPECT_EQ(LeerTexto(ruta), PidEnLinea(otro.pid));
   otro.Soltar();
   EXPECT_EQ(TomarCerrojo(ruta.c_str(), 0644, &dueno, &causa), CERROJO_TOMADO);
   EXPECT_EQ(LeerTexto(ruta), PidEnLinea(getpid()));
}

// The descriptor is not left to the programs the process starts.
TEST(Cerrojo, NoPasaALosProgramasQueSeLanzan)
{
   DirectorioPrueba dir;
   std::string ruta = dir.Ruta("brisalto.lock");
   pid_t dueno = 0;
   const char *causa = "";
   ASSERT_EQ(TomarCerrojo(ruta.c_str(), 0644, &dueno, &causa), CERROJO_TOMADO);
   std::string orden = "ls -l /proc/self/fd/ | grep -c '" + ruta + "'";
   FILE *salida = popen(orden.c_str(), "r");
   ASSERT_NE(salida, nullptr);
   char linea[32] = "";
   EXPECT_NE(fgets(linea, sizeof(linea), salida), nullptr);
   pclose(salida);
   EXPECT_STREQ(linea, "0\n");
}

// What is not a file of the program's own is refused with the reason, and
// left as it was.
TEST(Cerrojo, LoQueNoEsUnFicheroPropioSeRechaza)
{
   enum Forma { DIRECTORIO, FIFO, ENLACE };
   struct Caso {
      Forma forma;
      const char *causa;
   };
   const Caso casos[] = {
      {DIRECTORIO, strerror(EISDIR)},
      {FIFO, "no es un fichero normal"},
      {ENLACE, "es un enlace simbolico"},
   };
   for (const Caso &c : casos) {
      SCOPED_TRACE(c.forma);
      DirectorioPrueba dir;
      std::string ruta = dir.Ruta("brisalto.lock");
      std::string otro = dir.Ruta("del_operador");
      EscribirTexto(otro, "lo que guarda el operador\n");
      int hecho = -1;
      if (c.forma == DIRECTORIO)
         hecho = mkdir(ruta.c_str(), 0755);
      if (c.forma == FIFO)
         hecho = mkfifo(ruta.c_str(), 0644);
      if (c.forma == ENLACE)
         hecho = symlink(otro.c_str(), ruta.c_str());
      ASSERT_EQ(hecho, 0);
      pid_t dueno = 0;
      const char *causa = "";
      EXPECT_EQ(TomarCerrojo(ruta.c_str(), 0644, &dueno, &causa), CERROJO_FALLIDO);
      EXPECT_STREQ(causa, c.causa);
      EXPECT_EQ(LeerTexto(otro), "lo que guarda el operador\n");
   }
}

}  // namespace
