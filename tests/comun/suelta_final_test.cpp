// The transmitter released when a signal ends the process: in a child
// process that ends by each way, its parent reads whether the release ran
// (a byte on a pipe) and how the child ended.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comun/suelta_final.h"

namespace {

int tuboSuelta = -1;

void Soltar()
{
   char uno = 1;
   if (write(tuboSuelta, &uno, 1) != 1)
      _exit(3);
}

volatile sig_atomic_t previaLlamada = 0;

void Previa(int)
{
   previaLlamada = 1;
}

// A write where nothing may be written: the system's SIGSEGV.
void FalloDeAcceso()
{
   void *pagina = mmap(NULL, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   *static_cast<volatile char *>(pagina) = 1;
}

// Runs `fin` in a child with the release installed (and no core file); the
// child's wait status, and in *soltados how many times the release ran.
int EnUnHijo(void (*fin)(), int *soltados)
{
   int tubo[2];
   if (pipe(tubo) != 0)
      return -1;
   pid_t pid = fork();
   if (pid == 0) {
      struct rlimit sinNucleo = {0, 0};
      setrlimit(RLIMIT_CORE, &sinNucleo);
      close(tubo[0]);
      tuboSuelta = tubo[1];
      InstalarSueltaFinal(Soltar);
      fin();
      _exit(0);
   }
   close(tubo[1]);
   int estado = -1;
   waitpid(pid, &estado, 0);
   char bytes[8];
   ssize_t leidos = read(tubo[0], bytes, sizeof bytes);
   *soltados = leidos > 0 ? (int)leidos : 0;
   close(tubo[0]);
   return estado;
}

// Each way ends the process as it would have without the release (the
// signal's own action: the same status), after exactly one release.
TEST(SueltaFinal, CadaSenalQueTerminaSueltaAntes)
{
   struct {
      const char *como;
      void (*fin)();
      int senal;
   } casos[] = {
      {"Ctrl+\\ (SIGQUIT)", [] { kill(getpid(), SIGQUIT); }, SIGQUIT},
      {"SIGUSR1", [] { raise(SIGUSR1); }, SIGUSR1},
      {"abort", [] { abort(); }, SIGABRT},
      {"SIGSEGV enviada", [] { kill(getpid(), SIGSEGV); }, SIGSEGV},
      {"fallo de acceso", FalloDeAcceso, SIGSEGV},
   };
   for (const auto &caso : casos) {
      SCOPED_TRACE(caso.como);
      int soltados = 0;
      int estado = EnUnHijo(caso.fin, &soltados);
#ifdef __SANITIZE_ADDRESS__
      // SIGSEGV's previous action is then the sanitizer's: it reports and
      // ends the process its own way (status 1, or SIGABRT with
      // abort_on_error, the release running once more).
      if (caso.senal == SIGSEGV) {
         EXPECT_GE(soltados, 1);
         EXPECT_FALSE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the process went on";
         continue;
      }
#endif
      EXPECT_TRUE(WIFSIGNALED(estado)) << estado;
      EXPECT_EQ(soltados, 1);
      if (WIFSIGNALED(estado)) {
         EXPECT_EQ(WTERMSIG(estado), caso.senal);
      }
   }
}

// The action in place before is the one that follows the release, and
// QuitarSueltaFinal puts it back.
TEST(SueltaFinal, LaAccionPreviaSigueYVuelve)
{
   int soltados = 0;
   int estado = EnUnHijo(
      [] {
         QuitarSueltaFinal();
         signal(SIGUSR2, Previa);
         InstalarSueltaFinal(Soltar);
         raise(SIGUSR2);
         struct sigaction ahora;
         sigaction(SIGUSR2, NULL, &ahora);
         _exit(previaLlamada && ahora.sa_handler == Previa ? 0 : 4);
      },
      &soltados);
   EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
   EXPECT_EQ(soltados, 1);

   estado = EnUnHijo(
      [] {
         QuitarSueltaFinal();
         struct sigaction ahora;
         sigaction(SIGQUIT, NULL, &ahora);
         _exit(ahora.sa_handler == SIG_DFL ? 0 : 4);
      },
      &soltados);
   EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
   EXPECT_EQ(soltados, 0);
}

}  // namespace
