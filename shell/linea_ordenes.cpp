#include "shell/linea_ordenes.h"

#include <cstdio>
#include <cstring>

int ModoArranque(int argc, char **argv, const char **fichero)
{
   *fichero = NULL;
   if (argc <= 1)
      return ARRANQUE_INTERACTIVO;
   int estacion = strcmp(argv[1], "--estacion") == 0;
   if (!estacion && strcmp(argv[1], "--guardar-estacion") != 0)
      return ARRANQUE_ARGUMENTOS;
   if (argc != 3 || argv[2][0] == '\0') {
      fprintf(stderr, "Uso: brisalto %s FICHERO (un fichero de estacion)\n", argv[1]);
      return ARRANQUE_ERRONEO;
   }
   *fichero = argv[2];
   return estacion ? ARRANQUE_ESTACION : ARRANQUE_GUARDAR_ESTACION;
}
