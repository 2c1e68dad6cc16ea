/*
 * Reads each setting from the library's configuration on every call, keeping no copy, and replaces
 * unusable values with the caller's default.
 */
#include "platform/config_sonido.h"

#include <allegro.h>
#include <unistd.h>

#include <vector>

std::string TextoSonido(const char *clave, const char *porDefecto)
{
   // `porDefecto` must not be NULL, as it may become the std::string returned.
   const char *valor = get_config_string("sound", clave, NULL);
   if (valor == NULL || valor[0] == '\0')
      return porDefecto;
   return valor;
}

int EnteroSonido(const char *clave, int porDefecto)
{
   return get_config_int("sound", clave, porDefecto);
}

int FrecuenciaSonido(int porDefecto)
{
   int frecuencia = EnteroSonido("sound_freq", porDefecto);
   return frecuencia > 0 ? frecuencia : porDefecto;
}

std::string RutaAbsoluta(const std::string &ruta)
{
   if (ruta.empty() || ruta[0] == '/')
      return ruta;
   std::vector<char> dir(4096);
   // Fails when the directory was removed or its path exceeds 4096 bytes.
   if (getcwd(dir.data(), dir.size()) == NULL)
      return ruta;
   return std::string(dir.data()) + "/" + ruta;
}
