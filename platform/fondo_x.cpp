#include "platform/fondo_x.h"

#include <allegro.h>
#include <xalleg.h>

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/despertador.h"
#include "platform/hilo.h"
#include "platform/reloj.h"

// The background functions the library registered (under X, its handler of
// the connection: input, window events, and the flush of what was drawn).
static std::vector<bg_func> funciones;
// Held while they run, and by the library's DISABLE() (its "interrupts
// off"): recursive, as the library may nest them.
static std::recursive_mutex cerrojoFondo;
static std::atomic<int> deshabilitadas(0);

static pthread_t hiloFondo;
static bool fondoEnMarcha = false;
static std::atomic<bool> pararFondo(false);
static int despertadorFondo = -1;
// Rings US_FONDO_X_VOLCADO after the first request drawn since the last
// run; volcadoPedido says it is set.
static int relojVolcado = -1;
static std::atomic<bool> volcadoPedido(false);

// The display whose requests wake the thread and its connection's
// descriptor (taken under the library's X lock: the library may close the
// display at any time), and whether this thread is running the background
// functions (its own requests wake nobody).
static Display *pantallaVigilada = NULL;
static std::atomic<int> conexionVigilada(-1);
static thread_local bool enFondo = false;

static void PedirVolcado()
{
   int errnoAntes = errno;
   struct itimerspec cuando = {{0, 0}, {0, US_FONDO_X_VOLCADO * 1000L}};
   timerfd_settime(relojVolcado, 0, &cuando, NULL);
   errno = errnoAntes;
}

// Xlib calls it after every request any thread makes (XSetAfterFunction):
// something drawn now waits in Xlib's buffer until a background run sends
// it. The run comes a little later, not at once: the drawing thread holds
// the library's X lock until its drawing is done, and a thread woken at
// once took the processor from it, only to wait for that lock (two
// preemptions and a wake-up more per frame).
static int RequestHecho(Display *)
{
   if (!enFondo && !volcadoPedido.exchange(true))
      PedirVolcado();
   return 0;
}

// Follows the library's display: the first one, or a new one after the
// library opened it again.
static void VigilarPantalla()
{
   Display *pantalla = _xwin.display;
   if (pantalla == pantallaVigilada)
      return;
   if (_xwin.mutex != NULL)
      _unix_lock_mutex(_xwin.mutex);
   if (_xwin.display == pantalla && pantalla != NULL) {
      XSetAfterFunction(pantalla, RequestHecho);
      conexionVigilada.store(ConnectionNumber(pantalla));
   } else
      conexionVigilada.store(-1);
   if (_xwin.mutex != NULL)
      _unix_unlock_mutex(_xwin.mutex);
   pantallaVigilada = pantalla;
}

static void CorrerFunciones()
{
   std::lock_guard<std::recursive_mutex> cerrojo(cerrojoFondo);
   enFondo = true;
   for (bg_func f : funciones)
      f(TRUE);
   enFondo = false;
}

// Whether the library's handler needs its own pace (a run every 10 ms)
// for now: events wait that Xlib already read off the connection (a reply
// to another thread's request brings the events before it along) or that
// the handler left for its next run, which nothing on the connection tells
// of; or the library counts the handler's runs after it warped the pointer
// (`mouse_warped`, set at every mode change: until it has counted them, a
// motion is not taken where it goes, and the dialog's first click fell
// outside its box). Under the library's X lock, as all its X calls.
static bool PideSuPaso()
{
   bool pide = false;
   if (_xwin.mutex != NULL)
      _unix_lock_mutex(_xwin.mutex);
   enFondo = true;
   if (_xwin.display != NULL)
      pide = _xwin.mouse_warped != 0 || XEventsQueued(_xwin.display, QueuedAfterReading) > 0;
   enFondo = false;
   if (_xwin.mutex != NULL)
      _unix_unlock_mutex(_xwin.mutex);
   return pide;
}

// Sleeps until the X connection has input, a wake-up came or `ms` after
// `antes` (the start of the last run); a wake-up sooner than
// MS_FONDO_X_MINIMO after `antes` sleeps on to then, so that a burst of
// drawing or input is handled in one go. The minimum comes after the wait,
// not before it: a lone frame drawn 50 ms after the last run is sent at
// once, with no wake-up of its own for the minimum.
static void Esperar(struct timespec antes, int ms)
{
   long long resta = ms * 1000000LL - DiferenciaNanos(antes, AhoraMonotono());
   struct pollfd fds[3] = {
      {despertadorFondo, POLLIN, 0}, {relojVolcado, POLLIN, 0}, {conexionVigilada.load(), POLLIN, 0}};
   poll(fds, 3, resta > 0 ? (int)((resta + 999999) / 1000000) : 0);
   struct timespec minimo = SumarNanos(antes, MS_FONDO_X_MINIMO * 1000000LL);
   if (DiferenciaNanos(AhoraMonotono(), minimo) > 0)
      DormirHasta(minimo);
   // What was drawn until now goes with the next run.
   volcadoPedido.store(false);
   uint64_t dados;
   ssize_t leido = read(despertadorFondo, &dados, sizeof dados);
   leido = read(relojVolcado, &dados, sizeof dados);
   (void)leido;
}

static void *BucleFondo(void *)
{
   while (!pararFondo.load()) {
      struct timespec antes = AhoraMonotono();
      VigilarPantalla();
      CorrerFunciones();
      Esperar(antes, PideSuPaso() ? MS_FONDO_X_PASO : MS_FONDO_X_QUIETO);
   }
   return NULL;
}

static int IniciarFondo()
{
   despertadorFondo = CrearDespertador();
   if (despertadorFondo < 0)
      return -1;
   relojVolcado = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
   if (relojVolcado < 0) {
      close(despertadorFondo);
      despertadorFondo = -1;
      return -1;
   }
   pararFondo.store(false);
   if (CrearHiloNormal(&hiloFondo, BucleFondo, "fondo x") != 0) {
      close(despertadorFondo);
      despertadorFondo = -1;
      close(relojVolcado);
      relojVolcado = -1;
      return -1;
   }
   fondoEnMarcha = true;
   return 0;
}

static void SalirFondo()
{
   if (!fondoEnMarcha)
      return;
   pararFondo.store(true);
   Despertar(despertadorFondo);
   pthread_join(hiloFondo, NULL);
   fondoEnMarcha = false;
   close(despertadorFondo);
   despertadorFondo = -1;
   close(relojVolcado);
   relojVolcado = -1;
   volcadoPedido.store(false);
   pantallaVigilada = NULL;
   conexionVigilada.store(-1);
}

static int RegistrarFuncion(bg_func f)
{
   {
      std::lock_guard<std::recursive_mutex> cerrojo(cerrojoFondo);
      funciones.push_back(f);
   }
   Despertar(despertadorFondo);
   return 0;
}

static int QuitarFuncion(bg_func f)
{
   std::lock_guard<std::recursive_mutex> cerrojo(cerrojoFondo);
   for (size_t i = 0; i < funciones.size(); i++)
      if (funciones[i] == f) {
         funciones.erase(funciones.begin() + (long)i);
         return 0;
      }
   return -1;
}

static void Habilitar()
{
   deshabilitadas--;
   cerrojoFondo.unlock();
}

static void Deshabilitar()
{
   cerrojoFondo.lock();
   deshabilitadas++;
}

static int Deshabilitadas()
{
   return deshabilitadas.load() > 0;
}

void InstalarFondoX()
{
   _bg_man_pthreads = {TRUE,          IniciarFondo, SalirFondo,   RegistrarFuncion,
                       QuitarFuncion, Habilitar,    Deshabilitar, Deshabilitadas};
}
