// End requests: SIGINT, SIGTERM and SIGHUP, what the waits check (a key or
// an end request), the wake-ups of the engine's sleep between two blocks and
// the title screen's sleeps. The library's keypressed() is replaced at link
// time (--wrap) by a flag the tests set.
#include <gtest/gtest.h>

#include <allegro.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "comun/senales.h"
#include "platform/despertador.h"
#include "platform/reloj.h"
#include "tests/support/envoltura.h"

ENVOLTURA(keypressed);
ENVOLTURA(clock_nanosleep);

namespace {

bool teclaEsperando = false;

}  // namespace

extern "C" int __wrap_keypressed()
{
   return teclaEsperando ? TRUE : FALSE;
}

namespace {

class Senales : public ::testing::Test {
protected:
   void SetUp() override
   {
      teclaEsperando = false;
      finPedido = 0;
   }
   void TearDown() override { finPedido = 0; }
};

TEST_F(Senales, TeclaPulsadaEsTeclaOPeticionDeFin)
{
   EXPECT_FALSE(TeclaPulsada());
   finPedido = 1;
   EXPECT_TRUE(TeclaPulsada());
   finPedido = 0;
   teclaEsperando = true;
   EXPECT_TRUE(TeclaPulsada());
}

TEST_F(Senales, SigintSigtermYSighupPidenElFinSinMatar)
{
   InstalarSenales();
   for (int senal : {SIGINT, SIGTERM, SIGHUP}) {
      finPedido = 0;
      raise(senal);
      EXPECT_EQ(finPedido, 1) << senal;
      EXPECT_TRUE(TeclaPulsada()) << senal;
   }
}

// Each end request wakes the engine's sleep between two blocks at once.
TEST_F(Senales, CadaPeticionDeFinDespiertaElSuenoDelCiclo)
{
   InstalarSenales();
   for (int senal : {SIGINT, SIGTERM, SIGHUP}) {
      DormirHastaDespertar(despertadorCiclo, 0);
      raise(senal);
      EXPECT_EQ(DormirHastaDespertar(despertadorCiclo, 0), TRUE) << senal;
   }
}

// Each key the library puts in its buffer wakes it too, and goes in as it
// came.
TEST_F(Senales, CadaTeclaDespiertaElSuenoDelCicloYEntraSinCambiar)
{
   DespertarConTeclas();
   ASSERT_NE(keyboard_callback, nullptr);
   for (int tecla : {(int)'q', KEY_ENTER << 8 | 13, KEY_ESC << 8 | 27}) {
      DormirHastaDespertar(despertadorCiclo, 0);
      EXPECT_EQ(keyboard_callback(tecla), tecla);
      EXPECT_EQ(DormirHastaDespertar(despertadorCiclo, 0), TRUE) << tecla;
   }
   keyboard_callback = nullptr;
}

// Each slice of DormirSalvoFin's sleep (one clock_nanosleep) is made
// 10 s longer while `alargarTramos`: a sleep that a signal does not break
// then lasts far beyond any bound, instead of ending at its next slice.
std::atomic<bool> alargarTramos{false};
std::atomic<int> tramos{0};

}  // namespace

extern "C" int __wrap_clock_nanosleep(clockid_t reloj, int flags, const struct timespec *hasta, struct timespec *resta)
{
   if (!alargarTramos)
      return __real_clock_nanosleep(reloj, flags, hasta, resta);
   tramos++;
   struct timespec largo = *hasta;
   largo.tv_sec += 10;
   return __real_clock_nanosleep(reloj, flags, &largo, resta);
}

namespace {

// Waits until thread `tid` of this process is inside clock_nanosleep (its
// system call in /proc), looking every millisecond, for 10 s at most.
void EsperarDentroDelSueno(pid_t tid)
{
   std::string fichero = "/proc/self/task/" + std::to_string(tid) + "/syscall";
   std::string durmiendo = std::to_string(SYS_clock_nanosleep) + " ";
   for (int vez = 0; vez < 10000; vez++) {
      std::ifstream llamada(fichero);
      std::string linea;
      std::getline(llamada, linea);
      if (linea.compare(0, durmiendo.size(), durmiendo) == 0)
         return;
      struct timespec milisegundo = {0, 1000000};
      nanosleep(&milisegundo, NULL);
   }
}

// The title screen's sleeps: a signal ends one at once, and none starts
// once an end has been requested. The signal is sent once the sleep is in
// the system, and the time from it to the sleep's end, on the monotonic
// clock, stays well under the 10 s a slice then lasts.
TEST_F(Senales, UnaSenalTerminaElSuenoEnSeguida)
{
   InstalarSenales();
   alargarTramos = true;
   tramos = 0;
   finPedido = 1;
   DormirSalvoFin(60000);
   EXPECT_EQ(tramos, 0) << "a sleep started after the end request";

   finPedido = 0;
   pid_t principal = (pid_t)syscall(SYS_gettid);
   pthread_t hilo = pthread_self();
   struct timespec enviada = {};
   std::thread avisador([&] {
      EsperarDentroDelSueno(principal);
      enviada = AhoraMonotono();
      pthread_kill(hilo, SIGTERM);
   });
   DormirSalvoFin(60000);
   struct timespec despierto = AhoraMonotono();
   avisador.join();
   alargarTramos = false;
   EXPECT_EQ(finPedido, 1);
   EXPECT_EQ(tramos, 1);
   EXPECT_LT(DiferenciaNanos(enviada, despierto), 2000000000LL);
}

// The threads of this process, by their ids in /proc.
std::set<std::string> Hilos()
{
   std::set<std::string> hilos;
   for (const auto &entrada : std::filesystem::directory_iterator("/proc/self/task"))
      hilos.insert(entrada.path().filename().string());
   return hilos;
}

// The signals thread `tid` blocks (SigBlk in its /proc status).
unsigned long long Bloqueadas(const std::string &tid)
{
   std::ifstream estado("/proc/self/task/" + tid + "/status");
   std::string linea;
   while (std::getline(estado, linea))
      if (linea.compare(0, 7, "SigBlk:") == 0)
         return std::stoull(linea.substr(7), nullptr, 16);
   return 0;
}

// The watch of the terminal (the start with arguments) runs on a thread
// that blocks the end signals, as every thread of the program: they reach
// the main thread, whose sleeps they break. stdin is a pseudo-terminal
// here; Enter typed on it ends the watch, which asks for the end.
TEST_F(Senales, LaVigilanciaDelTerminalNoTomaLasSenalesDeFin)
{
   int maestro = posix_openpt(O_RDWR | O_NOCTTY);
   ASSERT_GE(maestro, 0);
   ASSERT_EQ(grantpt(maestro), 0);
   ASSERT_EQ(unlockpt(maestro), 0);
   int esclavo = open(ptsname(maestro), O_RDWR | O_NOCTTY);
   ASSERT_GE(esclavo, 0);
   int stdinPrevio = dup(STDIN_FILENO);
   dup2(esclavo, STDIN_FILENO);
   std::set<std::string> antes = Hilos();
   VigilarEntradaConsola();
   std::vector<std::string> nuevos;
   for (const std::string &hilo : Hilos())
      if (antes.count(hilo) == 0)
         nuevos.push_back(hilo);
   ASSERT_EQ(nuevos.size(), 1u) << "no watch of the terminal";
   unsigned long long bloqueadas = Bloqueadas(nuevos[0]);
   for (int senal : {SIGINT, SIGTERM, SIGHUP})
      EXPECT_TRUE(bloqueadas & (1ULL << (senal - 1))) << strsignal(senal) << ", SigBlk " << std::hex << bloqueadas;

   DormirHastaDespertar(despertadorCiclo, 0);
   ASSERT_EQ(write(maestro, "\n", 1), 1);
   EXPECT_TRUE(DormirHastaDespertar(despertadorCiclo, 10000));
   EXPECT_EQ(finPedido, 1);
   dup2(stdinPrevio, STDIN_FILENO);
   close(stdinPrevio);
   close(esclavo);
   close(maestro);
}

// The library's start puts handlers of its own on SIGINT and SIGTERM (here
// a stand-in that counts). Started through IniciarConSenalesDeFin, a signal
// that comes while it starts, in its thread or in the main one, waits, and
// then reaches the program's handler, never the library's; the threads it
// starts keep them blocked.
int llamadasBiblioteca = 0;
bool bloqueadasAlIniciar = false;
bool bloqueadasEnSuHilo = false;
pthread_t hiloBiblioteca;

void ManejadorBiblioteca(int)
{
   llamadasBiblioteca++;
}

bool Bloqueadas()
{
   sigset_t actual;
   pthread_sigmask(SIG_BLOCK, NULL, &actual);
   return sigismember(&actual, SIGINT) && sigismember(&actual, SIGTERM) && sigismember(&actual, SIGHUP);
}

void *HiloDeLaBiblioteca(void *)
{
   bloqueadasEnSuHilo = Bloqueadas();
   return NULL;
}

int InicioDeLaBiblioteca()
{
   bloqueadasAlIniciar = Bloqueadas();
   signal(SIGINT, ManejadorBiblioteca);
   signal(SIGTERM, ManejadorBiblioteca);
   pthread_create(&hiloBiblioteca, NULL, HiloDeLaBiblioteca, NULL);
   pthread_join(hiloBiblioteca, NULL);
   raise(SIGTERM);
   return 7;
}

TEST_F(Senales, LaSenalDuranteElInicioDeLaBibliotecaLlegaAlPrograma)
{
   senalFin = 0;
   EXPECT_EQ(IniciarConSenalesDeFin(InicioDeLaBiblioteca), 7);
   EXPECT_TRUE(bloqueadasAlIniciar);
   EXPECT_TRUE(bloqueadasEnSuHilo);
   EXPECT_FALSE(Bloqueadas());
   EXPECT_EQ(llamadasBiblioteca, 0);
   EXPECT_EQ(finPedido, 1);
   EXPECT_EQ(senalFin, SIGTERM);
   finPedido = 0;
   raise(SIGINT);
   EXPECT_EQ(finPedido, 1);
   EXPECT_EQ(senalFin, SIGTERM) << "the first signal is the one kept";
   EXPECT_EQ(llamadasBiblioteca, 0);
   senalFin = 0;
}

// The end of the dialogs' phase: the process ends as the signal ends it,
// whatever handler or block the signal had.
TEST(SenalesFinal, TerminarComoLaSenal)
{
   for (int senal : {SIGINT, SIGTERM, SIGHUP}) {
      EXPECT_EXIT(
         {
            IniciarConSenalesDeFin([] { return 0; });
            sigset_t esta;
            sigemptyset(&esta);
            sigaddset(&esta, senal);
            pthread_sigmask(SIG_BLOCK, &esta, NULL);
            TerminarComoLaSenal(senal);
         },
         ::testing::KilledBySignal(senal), "")
         << senal;
   }
}

}  // namespace
