/*
 * Gathers SIGINT, SIGTERM, SIGHUP, the window's close button and a line on stdin into one flag,
 * finPedido, which TeclaPulsada reports like a waiting key; nothing here lowers it again.
 */
#include "shell/senales.h"

#include <allegro.h>
#include <pthread.h>
#include <unistd.h>

volatile sig_atomic_t finPedido = 0;

static void ManejadorFin(int)
{
   finPedido = 1;
}

static void CierreVentana()
{
   finPedido = 1;
}

void InstalarSenales()
{
   struct sigaction accion = {};
   accion.sa_handler = ManejadorFin;
   sigemptyset(&accion.sa_mask);
   accion.sa_flags = SA_RESTART;
   sigaction(SIGINT, &accion, NULL);
   sigaction(SIGTERM, &accion, NULL);
   sigaction(SIGHUP, &accion, NULL);
   // Allegro has to be initialised before this: without a system driver there is no window to
   // hook.
   if (system_driver != NULL)
      set_close_button_callback(CierreVentana);
}

// Reads stdin until a line ends (Enter) or the input closes.
static void *VigilanteEntrada(void *)
{
   char c;
   while (read(STDIN_FILENO, &c, 1) == 1) {
      if (c == '\n' || c == '\r')
         break;
   }
   finPedido = 1;
   return NULL;
}

void VigilarEntradaConsola()
{
   // Input from /dev/null, for example, would close at once and raise the flag.
   if (!isatty(STDIN_FILENO))
      return;
   pthread_t hilo;
   if (pthread_create(&hilo, NULL, VigilanteEntrada, NULL) == 0)
      pthread_detach(hilo);
}

int TeclaPulsada()
{
   return (keypressed() || finPedido) ? TRUE : FALSE;
}
