/*
 * Holds the tone table and settings, and converts tenths of a hertz to text or a table index.
 */
#include "comun/parametros_ctcss.h"

#include <cstdio>

const int tonosCtcss[TONOS_CTCSS] = {
   670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
   1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
   1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};

int ctcssDecimas;
int ctcssTxDecimas;
int ctcssTxNivel;

void TextoTonoCtcss(int decimas, char *texto, int largo)
{
   // Division and remainder split the value: 1035 gives 103 and 5, written "103.5".
   snprintf(texto, (size_t)largo, "%d.%d", decimas / 10, decimas % 10);
}

int IndiceTonoCtcss(int decimas)
{
   // Only an exact match counts: 670 gives 0, but 671 gives -1.
   for (int i = 0; i < TONOS_CTCSS; i++)
      if (tonosCtcss[i] == decimas)
         return i;
   return -1;
}

void RestablecerParametrosCtcss()
{
   ctcssDecimas = 0;
   ctcssTxDecimas = 0;
   ctcssTxNivel = 10;
}
