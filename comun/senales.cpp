#include "comun/senales.h"

#include <allegro.h>
#include <cerrno>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "platform/despertador.h"
#include "platform/hilo.h"
#include "platform/reloj.h"

volatile sig_atomic_t finPedido = 0;
volatile sig_atomic_t senalFin = 0;
volatile sig_atomic_t recargaPedida = 0;

// SIGHUP asks for a reload (a station run) instead of the end.
static int hupRecarga = FALSE;

constexpr int senalesDeFin[] = {SIGINT, SIGTERM, SIGHUP};

// Every end request also wakes the engine's sleep between two blocks.
static void PedirFin()
{
   finPedido = 1;
   Despertar(despertadorCiclo);
}

static void ManejadorFin(int senal)
{
   if (senalFin == 0)
      senalFin = senal;
   PedirFin();
}

static void ManejadorRecarga(int)
{
   recargaPedida = 1;
   Despertar(despertadorCiclo);
}

static void CierreVentana()
{
   PedirFin();
}

// The library's keyboard handler calls it with every key it is about to put
// in its buffer; the key goes in unchanged.
static int TeclaRecibida(int tecla)
{
   Despertar(despertadorCiclo);
   return tecla;
}

static void PonerManejadorFin(int flags)
{
   struct sigaction accion = {};
   accion.sa_handler = ManejadorFin;
   sigemptyset(&accion.sa_mask);
   accion.sa_flags = flags;
   for (int senal : senalesDeFin)
      sigaction(senal, &accion, NULL);
   if (hupRecarga) {
      accion.sa_handler = ManejadorRecarga;
      sigaction(SIGHUP, &accion, NULL);
   }
}

static void CambiarBloqueoFin(int como)
{
   sigset_t senales;
   sigemptyset(&senales);
   for (int senal : senalesDeFin)
      sigaddset(&senales, senal);
   pthread_sigmask(como, &senales, NULL);
}

int IniciarConSenalesDeFin(int (*iniciar)())
{
   CambiarBloqueoFin(SIG_BLOCK);
   int resultado = iniciar();
   PonerManejadorFin(SA_RESTART);
   CambiarBloqueoFin(SIG_UNBLOCK);
   return resultado;
}

void SighupPideRecarga()
{
   hupRecarga = TRUE;
}

void SenalesDeFinPorDefecto()
{
   for (int senal : senalesDeFin)
      signal(senal, SIG_DFL);
}

void TerminarComoLaSenal(int senal)
{
   signal(senal, SIG_DFL);
   sigset_t esta;
   sigemptyset(&esta);
   sigaddset(&esta, senal);
   pthread_sigmask(SIG_UNBLOCK, &esta, NULL);
   raise(senal);
   _exit(128 + senal);
}

// A closed pipe on stdout or stderr makes the writes fail (EPIPE) instead of
// ending the program.
void InstalarSenales()
{
   PonerManejadorFin(SA_RESTART);
   signal(SIGPIPE, SIG_IGN);
   if (system_driver != NULL)
      set_close_button_callback(CierreVentana);
   DespertarConTeclas();
}

void DespertarConTeclas()
{
   keyboard_callback = TeclaRecibida;
}

void SenalesInterrumpenEsperas()
{
   PonerManejadorFin(0);
}

// How often the watch of the terminal looks whether the program has become
// its foreground job, while it runs in the background (started with `&`).
constexpr long long MS_MIRAR_PRIMER_PLANO = 250;

enum PlanoTerminal { PRIMER_PLANO, SEGUNDO_PLANO, TERMINAL_PERDIDO };

// Whether stdin's terminal may be read now: only by its foreground job. A
// background job that reads its controlling terminal is stopped by the
// system (SIGTTIN), the whole program with it; what is typed there belongs
// to the shell. A terminal that is not the controlling one (ENOTTY) stops
// nobody. One that hung up (EIO) will give no more keys.
static PlanoTerminal PlanoDelTerminal()
{
   pid_t grupo = tcgetpgrp(STDIN_FILENO);
   if (grupo == getpgrp() || (grupo == -1 && errno == ENOTTY))
      return PRIMER_PLANO;
   return (grupo == -1) ? TERMINAL_PERDIDO : SEGUNDO_PLANO;
}

// Reads stdin until a line ends (Enter) or the input closes, only while the
// program is the terminal's foreground job; in the background it looks
// again every MS_MIRAR_PRIMER_PLANO (after `fg`, what was typed meanwhile
// is read then). The thread blocks SIGTTIN (as every asynchronous signal,
// CrearHilo), so a read that races with a move to the background fails
// (EIO) instead of stopping the program. A terminal lost while in the
// background ends the watch and leaves the station running.
static void *VigilanteEntrada(void *)
{
   for (;;) {
      PlanoTerminal plano = PlanoDelTerminal();
      if (plano == TERMINAL_PERDIDO)
         return NULL;
      if (plano == SEGUNDO_PLANO) {
         struct timespec pausa = {0, MS_MIRAR_PRIMER_PLANO * 1000000L};
         nanosleep(&pausa, NULL);
         continue;
      }
      char c;
      ssize_t leidos = read(STDIN_FILENO, &c, 1);
      if (leidos == 1 && (c == '\n' || c == '\r'))
         break;
      if (leidos == 0 || (leidos == -1 && errno != EINTR && PlanoDelTerminal() == PRIMER_PLANO))
         break;
   }
   PedirFin();
   return NULL;
}

void VigilarEntradaConsola()
{
   if (!isatty(STDIN_FILENO))
      return;
   pthread_t hilo;
   if (CrearHiloNormal(&hilo, VigilanteEntrada, "vigia_consola") == 0)
      pthread_detach(hilo);
}

// A signal breaks the sleep at once (clock_nanosleep is never restarted
// after a handler); the window's close button asks from another thread and
// is seen within one slice.
constexpr long long TRAMO_SUENO_NS = 20000000LL;

void DormirSalvoFin(int ms)
{
   struct timespec fin = SumarNanos(AhoraMonotono(), ms * 1000000LL);
   while (!finPedido) {
      struct timespec ahora = AhoraMonotono();
      long long falta = DiferenciaNanos(ahora, fin);
      if (falta <= 0)
         return;
      struct timespec tramo = SumarNanos(ahora, falta < TRAMO_SUENO_NS ? falta : TRAMO_SUENO_NS);
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &tramo, NULL);
   }
}

int TeclaPulsada()
{
   return (keypressed() || finPedido) ? TRUE : FALSE;
}
