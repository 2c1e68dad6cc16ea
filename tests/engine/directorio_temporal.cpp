/*
 * Moves the whole process into a new directory under /tmp while the object lives, so relative
 * names given to the file helpers land there.
 */
#include "directorio_temporal.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits.h>
#include <sstream>
#include <string>
#include <unistd.h>

DirectorioTemporal::DirectorioTemporal()
{
   char actual[PATH_MAX];
   if (getcwd(actual, sizeof actual) != NULL)
      anterior = actual;
   char plantilla[] = "/tmp/brisalto_motor_XXXXXX";
   // mkdtemp fills in the X's in place, so chdir and ruta get the real name.
   if (mkdtemp(plantilla) == NULL || chdir(plantilla) != 0)
      abort();
   ruta = plantilla;
}

DirectorioTemporal::~DirectorioTemporal()
{
   // An empty anterior, left by a failed getcwd, aborts here before anything is deleted.
   if (chdir(anterior.c_str()) != 0)
      abort();
   std::string orden = "rm -rf '" + ruta + "'";
   if (system(orden.c_str()) != 0)
      abort();
}

std::string LeerFichero(const std::string &nombre)
{
   // A file that cannot be opened reads as an empty string.
   std::ifstream f(nombre, std::ios::binary);
   std::ostringstream s;
   s << f.rdbuf();
   return s.str();
}

std::vector<unsigned char> LeerBytes(const std::string &nombre)
{
   std::string contenido = LeerFichero(nombre);
   return std::vector<unsigned char>(contenido.begin(), contenido.end());
}

void EscribirFichero(const std::string &nombre, const std::string &contenido)
{
   std::ofstream f(nombre, std::ios::binary);
   f << contenido;
}
