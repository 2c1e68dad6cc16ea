/*
 * Brings Allegro up with an X display or on the displayless driver, and prepares the dialogs'
 * 320x200 screen. A start that fails ends the process, except that a station wanting a display
 * falls back to running without one. Signals that arrive meanwhile are only noted in senalFin, so
 * callers poll TerminarSiSenal at points where leaving is possible.
 */
#include "shell/arranque.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

#include "platform/controladores.h"
#include "platform/fondo_x.h"
#include "platform/temporizador.h"
#include "comun/errores.h"
#include "comun/senales.h"
#include "platform/diario.h"

constexpr const char *TITULO_VENTANA = "Brisalto v1.2.1B";

const char *consejoSinPantalla = "sin pantalla, arranque con un argumento";

[[noreturn]] static void FalloBiblioteca()
{
   // An empty allegro_error means the library gave no reason, which is reported as a missing
   // display together with the advice.
   if (allegro_error[0] != '\0')
      fprintf(stderr, "%sNo se puede iniciar Allegro: %s\n", PrefijoDiario(PRIORIDAD_ERROR), allegro_error);
   else
      fprintf(stderr, "%sNo se puede iniciar Allegro: no hay pantalla grafica (DISPLAY); %s\n",
              PrefijoDiario(PRIORIDAD_ERROR), consejoSinPantalla);
   exit(255);
}

static int IniciarAllegro()
{
   return allegro_init();
}

static int IniciarSinPantalla()
{
   return IniciarSistemaSinPantalla();
}

// Under X: our timer and X background threads in place of the library's,
// the end signals' handlers from the library's start on, our sound back
// ends. 0 on success.
static int IniciarConPantalla()
{
   InstalarTemporizador();
   InstalarFondoX();
   if (IniciarConSenalesDeFin(IniciarAllegro) != 0)
      return -1;
   // Has to follow a successful start, because the sound drivers are registered into the system
   // driver detected there.
   RegistrarControladoresSonido();
   set_window_title(TITULO_VENTANA);
   // The program keeps running while its window is in the background, at the price that the screen
   // contents may be lost.
   set_display_switch_mode(SWITCH_BACKAMNESIA);
   return 0;
}

void IniciarBiblioteca(int conArgumentos)
{
   if (!conArgumentos) {
      if (IniciarConPantalla() != 0)
         FalloBiblioteca();
      return;
   }
   InstalarTemporizador();
   if (IniciarConSenalesDeFin(IniciarSinPantalla) != 0)
      FalloBiblioteca();
   set_window_title(TITULO_VENTANA);
   set_display_switch_mode(SWITCH_BACKAMNESIA);
}

// A station that restarts by itself (after a power cut, before any display
// is up) goes on the air without its screen rather than not at all.
int IniciarBibliotecaEstacion(int conPantalla)
{
   if (conPantalla) {
      // On failure control drops to the displayless start below, so InstalarTemporizador runs a
      // second time.
      if (IniciarConPantalla() == 0)
         return TRUE;
      const char *display = getenv("DISPLAY");
      fputs(PrefijoDiario(PRIORIDAD_AVISO), stderr);
      if (allegro_error[0] != '\0')
         fprintf(stderr, "pantalla = si, pero no hay pantalla grafica (%s)", allegro_error);
      else if (display == NULL || display[0] == '\0')
         fputs("pantalla = si, pero no hay pantalla grafica (DISPLAY no esta definida)", stderr);
      else
         fprintf(stderr, "pantalla = si, pero no hay pantalla grafica (no se puede abrir DISPLAY=%s)", display);
      fputs(": la estacion sigue sin ella\n", stderr);
   }
   // A failure here ends the process, so FALSE means running without a display.
   IniciarBiblioteca(TRUE);
   return FALSE;
}

void TerminarSiSenal()
{
   if (senalFin == 0)
      return;
   allegro_exit();
   TerminarComoLaSenal(senalFin);
}

void PonerPantallaDialogo()
{
   static constexpr int pantallas[] = {GFX_AUTODETECT, GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT_FULLSCREEN, GFX_SAFE};
   int puesta = FALSE;

   set_color_depth(8);
   // Stops at the first mode that is set: if autodetection fails and the windowed mode works, full
   // screen and safe are not tried.
   for (int i = 0; i < 4 && !puesta; i++)
      puesta = set_gfx_mode(pantallas[i], 320, 200, 0, 0) == 0;
   if (!puesta)
      RutinaErrorControlador("Error video!! Cambie driver o Resolucion de video\n");
   install_keyboard();
   install_timer();
   install_mouse();
   // The pointer stays hidden until a dialog shows it; drawing it relies on the timer installed
   // above.
   show_mouse(NULL);
}
