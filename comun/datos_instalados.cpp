/*
 * Picks a datafile's path by testing for existence alone; a path returned here may still fail to
 * open.
 */
#include "comun/datos_instalados.h"

#include <cstring>
#include <unistd.h>

std::string RutaDatafile(const char *nombre)
{
   if (strchr(nombre, '/') != NULL || access(nombre, F_OK) == 0)
      return nombre;
   std::string instalado = std::string(BRISALTO_DIR_DATOS) + "/" + nombre;
   if (access(instalado.c_str(), F_OK) == 0)
      return instalado;
   return nombre;
}
