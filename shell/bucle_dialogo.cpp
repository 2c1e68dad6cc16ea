#include "shell/bucle_dialogo.h"

#include <allegro/internal/aintern.h>

#include "platform/despertador.h"

static int despertadorDialogo = CrearDespertador();

// Called by the library's keyboard handler for every press and release, and
// by its mouse handler for every move, button and wheel change.
static void EntradaDialogo(int)
{
   Despertar(despertadorDialogo);
}

// An object the player marked to be drawn again at its next update: a list
// box that has just taken a key is drawn only then.
static int RedibujoPendiente(const DIALOG_PLAYER *jugador)
{
   for (const DIALOG *d = jugador->dialog; d != NULL && d->proc != NULL; d++)
      if (d->flags & D_DIRTY)
         return TRUE;
   return FALSE;
}

int EsperaDialogo(const DIALOG_PLAYER *jugador, int teclaEsperando, int entradaReciente)
{
   // While the player waits to tell a double click it takes no key: a key
   // waiting then would make the loop spin.
   if (jugador->click_wait)
      return MS_DIALOGO_SONDEO;
   if (teclaEsperando)
      return 0;
   if (entradaReciente || RedibujoPendiente(jugador))
      return MS_DIALOGO_SONDEO;
   return MS_DIALOGO_QUIETO;
}

int HacerDialogo(DIALOG *dialogo, int foco)
{
   BITMAP *ratonEn = _mouse_screen;
   if (_mouse_screen != screen)
      show_mouse(screen);
   void (*tecladoAntes)(int) = keyboard_lowlevel_callback;
   void (*ratonAntes)(int) = mouse_callback;
   keyboard_lowlevel_callback = EntradaDialogo;
   mouse_callback = EntradaDialogo;
   DIALOG_PLAYER *jugador = init_dialog(dialogo, foco);
   int entradaReciente = TRUE;
   while (update_dialog(jugador)) {
      int ms = EsperaDialogo(jugador, keypressed(), entradaReciente);
      entradaReciente = ms > 0 && DormirHastaDespertar(despertadorDialogo, ms);
   }
   keyboard_lowlevel_callback = tecladoAntes;
   mouse_callback = ratonAntes;
   if (_mouse_screen != ratonEn)
      show_mouse(ratonEn);
   return shutdown_dialog(jugador);
}
