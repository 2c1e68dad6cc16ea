/*
 * Installs the library with a one-driver list, filled in before the start because the callback
 * takes no arguments.
 */
#include "tests/support/sistema_prueba.h"

#include "platform/controladores.h"

static _DRIVER_INFO listaDigi[] = {{0, NULL, TRUE}, {0, NULL, 0}};

static _DRIVER_INFO *ControladoresDigi()
{
   return listaDigi;
}

int InstalarSistemaPrueba(DIGI_DRIVER *digi)
{
   listaDigi[0].id = digi->id;
   listaDigi[0].driver = digi;
   return IniciarSistemaSinPantalla(ControladoresDigi);
}
