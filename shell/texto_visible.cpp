#include "shell/texto_visible.h"

#include <cstdio>

// The length of the UTF-8 character that begins at `c` (`quedan` bytes
// left), or 0 when the bytes there are not one or encode a C1 control.
static size_t LargoCaracter(const unsigned char *c, size_t quedan)
{
   size_t largo = (c[0] >= 0xF0) ? 4 : (c[0] >= 0xE0) ? 3 : (c[0] >= 0xC2) ? 2 : 0;
   if (largo == 0 || c[0] > 0xF4 || largo > quedan)
      return 0;
   for (size_t i = 1; i < largo; i++)
      if ((c[i] & 0xC0) != 0x80)
         return 0;
   if (c[0] == 0xC2 && c[1] < 0xA0)
      return 0;
   return largo;
}

std::string TextoVisible(const std::string &texto)
{
   const unsigned char *bytes = (const unsigned char *)texto.data();
   std::string visible;
   for (size_t i = 0; i < texto.size();) {
      if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
         visible += texto[i++];
         continue;
      }
      size_t largo = (bytes[i] >= 0x80) ? LargoCaracter(bytes + i, texto.size() - i) : 0;
      if (largo > 0) {
         visible.append(texto, i, largo);
         i += largo;
         continue;
      }
      char escape[5];
      snprintf(escape, sizeof(escape), "\\x%02x", bytes[i++]);
      visible += escape;
   }
   return visible;
}
