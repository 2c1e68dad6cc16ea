#include "platform/controladores.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <errno.h>
#include <stdlib.h>

#include "platform/controladores_internos.h"

// A positive priority puts a registered driver before the ones already in
// the list (the library's own ALSA module, loaded by allegro_init); each such
// registration goes in front of the previous one.
constexpr int PRIORIDAD_DELANTE = 1;

static bool EstaRegistrado(DIGI_DRIVER *controlador)
{
   for (_DRIVER_INFO *i = _unix_digi_driver_list; i != NULL && i->driver != NULL; i++)
      if (i->driver == controlador)
         return true;
   return false;
}

// Removes from the list the entries of other drivers that use `id` (the
// library's own ALSA module), so nothing can pick them instead of ours.
static void QuitarAjenos(int id, DIGI_DRIVER *nuestro)
{
   if (_unix_digi_driver_list == NULL)
      return;
   _DRIVER_INFO *destino = _unix_digi_driver_list;
   for (_DRIVER_INFO *i = _unix_digi_driver_list; i->driver != NULL; i++)
      if (i->id != id || i->driver == nuestro)
         *destino++ = *i;
   destino->id = 0;
   destino->driver = NULL;
   destino->autodetect = FALSE;
}

// The list is then: our ALSA, our OSS, SIMU, the library's other drivers.
void RegistrarControladoresSonido()
{
   if (EstaRegistrado(ControladorSimu()))
      return;
   _unix_register_digi_driver(DIGI_SIMU, ControladorSimu(), FALSE, PRIORIDAD_DELANTE);
   _unix_register_digi_driver(DIGI_OSS, ControladorOss(), TRUE, PRIORIDAD_DELANTE);
   _unix_register_digi_driver(DIGI_ALSA, ControladorAlsa(), TRUE, PRIORIDAD_DELANTE);
   QuitarAjenos(DIGI_ALSA, ControladorAlsa());
   QuitarAjenos(DIGI_OSS, ControladorOss());
}

static _DRIVER_INFO temporizadoresSinPantalla[] = {
   {TIMERDRV_UNIX_PTHREADS, &timerdrv_unix_pthreads, TRUE},
   {0, NULL, 0},
};

static _DRIVER_INFO sonidoSinPantalla[4];

static _DRIVER_INFO *TemporizadoresSinPantalla()
{
   return temporizadoresSinPantalla;
}

static _DRIVER_INFO *SonidoSinPantalla()
{
   sonidoSinPantalla[0] = {DIGI_ALSA, ControladorAlsa(), TRUE};
   sonidoSinPantalla[1] = {DIGI_OSS, ControladorOss(), TRUE};
   sonidoSinPantalla[2] = {DIGI_SIMU, ControladorSimu(), FALSE};
   sonidoSinPantalla[3] = {0, NULL, 0};
   return sonidoSinPantalla;
}

int IniciarSistemaSinPantalla(_DRIVER_INFO *(*controladoresDigi)())
{
   system_none.get_executable_name = _unix_get_executable_name;
   system_none.find_resource = _unix_find_resource;
   system_none.create_mutex = _unix_create_mutex;
   system_none.destroy_mutex = _unix_destroy_mutex;
   system_none.lock_mutex = _unix_lock_mutex;
   system_none.unlock_mutex = _unix_unlock_mutex;
   system_none.timer_drivers = TemporizadoresSinPantalla;
   system_none.digi_drivers = controladoresDigi != NULL ? controladoresDigi : SonidoSinPantalla;
   return install_allegro(SYSTEM_NONE, &errno, atexit);
}
