#include "comun/senales.h"

#include <allegro.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "platform/despertador.h"
#include "platform/reloj.h"

volatile sig_atomic_t finPedido = 0;

// Every end request also wakes the engine's sleep between two blocks.
static void PedirFin()
{
   finPedido = 1;
   Despertar(despertadorCiclo);
}

static void ManejadorFin(int)
{
   PedirFin();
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
   sigaction(SIGINT, &accion, NULL);
   sigaction(SIGTERM, &accion, NULL);
   sigaction(SIGHUP, &accion, NULL);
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

// Reads stdin until a line ends (Enter) or the input closes.
static void *VigilanteEntrada(void *)
{
   char c;
   while (read(STDIN_FILENO, &c, 1) == 1) {
      if (c == '\n' || c == '\r')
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
   if (pthread_create(&hilo, NULL, VigilanteEntrada, NULL) == 0)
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
