// The transmitter released when a signal ends the process: in a child
// process that ends by each way, its parent reads whether the release ran
// (a byte on a pipe) and how the child ended.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comun/suelta_final.h"
#include "platform/hilo.h"

namespace {

int tuboSuelta = -1;
volatile sig_atomic_t soltadoEnHijo = 0;

void Soltar()
{
   char uno = 1;
   if (write(tuboSuelta, &uno, 1) != 1)
      _exit(3);
   soltadoEnHijo = 1;
}

volatile sig_atomic_t previaLlamada = 0;

void Previa(int)
{
   previaLlamada = 1;
}

// The signal each case of a table sends, and what its child does before
// the install.
int senalDelCaso = 0;
void (*antesDelCaso)() = nullptr;

void EnviarPorKill()
{
   kill(getpid(), senalDelCaso);
}

void EnviarPorSigqueue()
{
   union sigval valor = {};
   sigqueue(getpid(), senalDelCaso, valor);
}

// A write where nothing may be written: the system's SIGSEGV.
void FalloDeAcceso()
{
   void *pagina = mmap(NULL, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   *static_cast<volatile char *>(pagina) = 1;
}

// An instruction the processor refuses: the system's SIGILL.
void InstruccionIlegal()
{
   __builtin_trap();
}

void *InstruccionIlegalEnHilo(void *)
{
   InstruccionIlegal();
   return NULL;
}

// The fault in a thread of the program's own (all of its asynchronous
// signals blocked).
void InstruccionIlegalEnUnHilo()
{
   pthread_t hilo;
   if (CrearHilo(&hilo, InstruccionIlegalEnHilo, "fallo") == 0)
      pthread_join(hilo, NULL);
}

// A write on a pipe nobody reads: the system's SIGPIPE.
void TuboSinLector()
{
   int tubo[2];
   if (pipe(tubo) != 0)
      return;
   close(tubo[0]);
   char uno = 1;
   if (write(tubo[1], &uno, 1) != 1)
      return;
}

// The CPU time limit reached: the system's SIGXCPU (si_code SI_KERNEL).
// Busy until the release has run.
void LimiteDeCpu()
{
   struct rlimit limite;
   getrlimit(RLIMIT_CPU, &limite);
   limite.rlim_cur = 1;
   setrlimit(RLIMIT_CPU, &limite);
   while (!soltadoEnHijo) {
   }
}

#if defined(__x86_64__) || defined(__i386__)
// A breakpoint: the system's SIGTRAP.
void PuntoDeParada()
{
   __asm__ volatile("int3");
}
#endif

// A system call a filter refuses with SIGSYS (getppid here).
void LlamadaFiltrada()
{
   struct sock_filter filtro[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getppid, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
   };
   struct sock_fprog programa = {sizeof filtro / sizeof filtro[0], filtro};
   if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programa) != 0)
      _exit(5);
   syscall(SYS_getppid);
}

void IgnorarSigquit()
{
   signal(SIGQUIT, SIG_IGN);
}

// Every signal to the system's action, whatever the test's process had
// (a sanitizer's handlers, one ignored by the shell that started it).
void TodasPorDefecto()
{
   for (int senal = 1; senal <= SIGRTMAX; senal++)
      if (senal != SIGKILL && senal != SIGSTOP)
         signal(senal, SIG_DFL);
}

// Runs `fin` in a child (no core file), after `antes` when there is one,
// with the release installed when `instalar`; the child's wait status, and
// in *soltados how many times the release ran.
int EnUnHijo(void (*antes)(), void (*fin)(), bool instalar, int *soltados)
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
      if (antes != nullptr)
         antes();
      if (instalar)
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

std::string Final(int estado, int soltados)
{
   std::string como = WIFSIGNALED(estado) ? std::string("killed by ") + strsignal(WTERMSIG(estado))
                      : WIFEXITED(estado) ? "exit " + std::to_string(WEXITSTATUS(estado))
                                          : "status " + std::to_string(estado);
   return como + ", " + std::to_string(soltados) + " release(s)";
}

std::string SoltadoYMuertoPor(int senal)
{
   return Final(W_EXITCODE(0, senal), 1);
}

const std::string kSigueSinSoltar = Final(W_EXITCODE(0, 0), 0);

// Each way a signal comes, from the system's defaults: the process ends by
// that signal after exactly one release (raised again after the release
// unless it was a fault of the instruction, which happens again), or, for a
// signal that was ignored, goes on without a release.
TEST(SueltaFinal, CadaFormaDeLlegarUnaSenalQueTermina)
{
   struct {
      const char *como;
      int senal;
      void (*antes)();
      void (*fin)();
      std::string esperado;
   } casos[] = {
      {"Ctrl+\\ (kill)", SIGQUIT, nullptr, EnviarPorKill, SoltadoYMuertoPor(SIGQUIT)},
      {"SIGALRM (kill)", SIGALRM, nullptr, EnviarPorKill, SoltadoYMuertoPor(SIGALRM)},
      {"SIGRTMIN (sigqueue)", SIGRTMIN, nullptr, EnviarPorSigqueue, SoltadoYMuertoPor(SIGRTMIN)},
      {"SIGUSR1 (raise)", SIGUSR1, nullptr, [] { raise(SIGUSR1); }, SoltadoYMuertoPor(SIGUSR1)},
      {"abort", SIGABRT, nullptr, [] { abort(); }, SoltadoYMuertoPor(SIGABRT)},
      {"SIGSEGV (kill)", SIGSEGV, nullptr, EnviarPorKill, SoltadoYMuertoPor(SIGSEGV)},
      {"SIGFPE (sigqueue)", SIGFPE, nullptr, EnviarPorSigqueue, SoltadoYMuertoPor(SIGFPE)},
      {"bad access", SIGSEGV, nullptr, FalloDeAcceso, SoltadoYMuertoPor(SIGSEGV)},
      {"illegal instruction", SIGILL, nullptr, InstruccionIlegal, SoltadoYMuertoPor(SIGILL)},
      {"illegal instruction in a thread", SIGILL, nullptr, InstruccionIlegalEnUnHilo, SoltadoYMuertoPor(SIGILL)},
      {"pipe without a reader", SIGPIPE, nullptr, TuboSinLector, SoltadoYMuertoPor(SIGPIPE)},
      {"CPU time limit", SIGXCPU, nullptr, LimiteDeCpu, SoltadoYMuertoPor(SIGXCPU)},
#if defined(__x86_64__) || defined(__i386__)
      {"breakpoint", SIGTRAP, nullptr, PuntoDeParada, SoltadoYMuertoPor(SIGTRAP)},
#endif
      {"system call filter", SIGSYS, nullptr, LlamadaFiltrada, SoltadoYMuertoPor(SIGSYS)},
      {"SIGQUIT ignored at the start (kill)", SIGQUIT, IgnorarSigquit, EnviarPorKill, kSigueSinSoltar},
   };
   for (const auto &caso : casos) {
      SCOPED_TRACE(caso.como);
      senalDelCaso = caso.senal;
      antesDelCaso = caso.antes;
      int soltados = 0;
      int estado = EnUnHijo(
         [] {
            TodasPorDefecto();
            if (antesDelCaso != nullptr)
               antesDelCaso();
         },
         caso.fin, true, &soltados);
      EXPECT_EQ(Final(estado, soltados), caso.esperado);
   }
}

// Every signal, sent by kill: the process ends as it would without the
// release (the same wait status: the system's default action, or a
// sanitizer's handler), after a release whenever that action ends it; not
// for SIGINT, SIGTERM and SIGHUP (an orderly end, comun/senales), nor for a
// signal that ends nothing (SIGCHLD, SIGWINCH...). The stop signals are
// comun/parada's.
TEST(SueltaFinal, CadaSenalQueTerminaPorDefectoSueltaAntes)
{
   for (int senal = 1; senal <= SIGRTMAX; senal++) {
      struct sigaction actual;
      if (senal == SIGKILL || senal == SIGSTOP || senal == SIGTSTP || senal == SIGTTIN || senal == SIGTTOU ||
          sigaction(senal, NULL, &actual) != 0)
         continue;
      SCOPED_TRACE(strsignal(senal));
      senalDelCaso = senal;
      int soltados = 0;
      int sinSuelta = EnUnHijo(nullptr, EnviarPorKill, false, &soltados);
      int estado = EnUnHijo(nullptr, EnviarPorKill, true, &soltados);
      EXPECT_EQ(estado, sinSuelta);
      bool termina = !WIFEXITED(sinSuelta) || WEXITSTATUS(sinSuelta) != 0;
      bool finOrdenado = senal == SIGINT || senal == SIGTERM || senal == SIGHUP;
#ifdef __SANITIZE_ADDRESS__
      // A sanitizer's handler may end the process by abort: SIGABRT's
      // release runs too.
      if (termina && !finOrdenado) {
         EXPECT_GE(soltados, 1);
         continue;
      }
#endif
      EXPECT_EQ(soltados, termina && !finOrdenado ? 1 : 0);
   }
}

// The action in place before is the one that follows the release, and
// QuitarSueltaFinal puts it back; an action put on one of those signals
// after the install stays.
TEST(SueltaFinal, LaAccionPreviaSigueYVuelve)
{
   int soltados = 0;
   int estado = EnUnHijo(
      TodasPorDefecto,
      [] {
         QuitarSueltaFinal();
         signal(SIGUSR2, Previa);
         InstalarSueltaFinal(Soltar);
         raise(SIGUSR2);
         struct sigaction ahora;
         sigaction(SIGUSR2, NULL, &ahora);
         _exit(previaLlamada && ahora.sa_handler == Previa ? 0 : 4);
      },
      true, &soltados);
   EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
   EXPECT_EQ(soltados, 1);

   estado = EnUnHijo(
      TodasPorDefecto,
      [] {
         signal(SIGPIPE, SIG_IGN);
         QuitarSueltaFinal();
         struct sigaction quit, pipe;
         sigaction(SIGQUIT, NULL, &quit);
         sigaction(SIGPIPE, NULL, &pipe);
         _exit(quit.sa_handler == SIG_DFL && pipe.sa_handler == SIG_IGN ? 0 : 4);
      },
      true, &soltados);
   EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
   EXPECT_EQ(soltados, 0);
}

}  // namespace
