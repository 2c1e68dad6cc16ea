// Stop requests: SIGTSTP, SIGTTIN and SIGTTOU noted and woken instead of
// stopping the process, and the stop itself, carried out for real in a
// child process its parent watches stop and continues.
#include <gtest/gtest.h>

#include <allegro.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comun/parada.h"
#include "platform/despertador.h"
#include "platform/hilo.h"

namespace {

constexpr int kSenales[] = {SIGTSTP, SIGTTIN, SIGTTOU};

class Parada : public ::testing::Test {
protected:
   int despertador = CrearDespertador();

   void TearDown() override
   {
      QuitarParada();
      TomarParadaPedida();
      close(despertador);
   }
};

TEST_F(Parada, CadaPeticionSeAnotaYDespiertaSinDetener)
{
   InstalarParada(despertador);
   for (int senal : kSenales) {
      SCOPED_TRACE(NombreParada(senal));
      raise(senal);
      EXPECT_EQ(DormirHastaDespertar(despertador, 0), TRUE);
      EXPECT_EQ(TomarParadaPedida(), senal);
      EXPECT_EQ(TomarParadaPedida(), 0);
   }
}

TEST_F(Parada, QuitarlaDevuelveLaParadaDelSistema)
{
   InstalarParada(despertador);
   QuitarParada();
   for (int senal : kSenales) {
      struct sigaction accion;
      sigaction(senal, NULL, &accion);
      EXPECT_EQ(accion.sa_handler, SIG_DFL) << NombreParada(senal);
   }
}

// The child's stop: the signal, and where to write once DetenerProceso has
// returned.
int senalHijo = 0;
int avisoHijo = -1;

void *Detener(void *)
{
   DetenerProceso(senalHijo);
   char uno = 1;
   if (write(avisoHijo, &uno, 1) != 1)
      _exit(3);
   return NULL;
}

// In a child of its own process group (its parent, the test, can continue
// it): from a thread that blocks the signal, the whole process stops as the
// signal asks; the thread returns only once the process is continued, and
// the handler is in place again.
TEST_F(Parada, DetenerParaElProcesoComoLaSenalHastaSigcont)
{
   for (int senal : kSenales) {
      SCOPED_TRACE(NombreParada(senal));
      int tubo[2];
      ASSERT_EQ(pipe(tubo), 0);
      pid_t pid = fork();
      if (pid == 0) {
         setpgid(0, 0);
         InstalarParada(despertador);
         senalHijo = senal;
         avisoHijo = tubo[1];
         pthread_t hilo;
         if (CrearHilo(&hilo, Detener, "detener") != 0)
            _exit(2);
         pthread_join(hilo, NULL);
         raise(senal);
         _exit(TomarParadaPedida() == senal ? 0 : 4);
      }
      ASSERT_GT(pid, 0);
      close(tubo[1]);
      int estado = 0;
      ASSERT_EQ(waitpid(pid, &estado, WUNTRACED), pid);
      EXPECT_TRUE(WIFSTOPPED(estado));
      if (WIFSTOPPED(estado)) {
         EXPECT_EQ(WSTOPSIG(estado), senal);
         struct pollfd aviso = {tubo[0], POLLIN, 0};
         EXPECT_EQ(poll(&aviso, 1, 0), 0) << "returned while stopped";
         kill(pid, SIGCONT);
         ASSERT_EQ(waitpid(pid, &estado, 0), pid);
      }
      char uno = 0;
      EXPECT_EQ(read(tubo[0], &uno, 1), 1);
      close(tubo[0]);
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
   }
}

}  // namespace
