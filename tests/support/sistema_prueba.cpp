#include "tests/support/sistema_prueba.h"

#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <cerrno>
#include <cstdlib>

static _DRIVER_INFO listaDigi[] = {{0, NULL, TRUE}, {0, NULL, 0}};
static _DRIVER_INFO listaTemporizadores[] = {
   {TIMERDRV_UNIX_PTHREADS, &timerdrv_unix_pthreads, TRUE}, {0, NULL, 0}};

static _DRIVER_INFO *ControladoresDigi()
{
   return listaDigi;
}

static _DRIVER_INFO *ControladoresTemporizador()
{
   return listaTemporizadores;
}

int InstalarSistemaPrueba(DIGI_DRIVER *digi, bool temporizador)
{
   listaDigi[0].id = digi->id;
   listaDigi[0].driver = digi;
   system_none.create_mutex = _unix_create_mutex;
   system_none.destroy_mutex = _unix_destroy_mutex;
   system_none.lock_mutex = _unix_lock_mutex;
   system_none.unlock_mutex = _unix_unlock_mutex;
   if (temporizador)
      system_none.timer_drivers = ControladoresTemporizador;
   system_none.digi_drivers = ControladoresDigi;
   return install_allegro(SYSTEM_NONE, &errno, atexit);
}
