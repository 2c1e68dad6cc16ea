#include "shell/linea_ordenes.h"

#include <cstdio>
#include <cstring>

constexpr const char *USO =
   "Uso: brisalto                              los dialogos de opciones, luego el repetidor\n"
   "     brisalto --estacion FICHERO           la estacion de FICHERO, sin dialogos\n"
   "     brisalto --guardar-estacion FICHERO   los dialogos, con sus elecciones guardadas en FICHERO\n"
   "     brisalto ARGUMENTO...                 sin pantalla, con los valores propios del programa\n"
   "                                           (ningun ARGUMENTO empieza por --)\n"
   "     brisalto --help                       este texto\n";

static int EsOpcion(const char *argumento)
{
   return strcmp(argumento, "--help") == 0 || strcmp(argumento, "--estacion") == 0 ||
          strcmp(argumento, "--guardar-estacion") == 0;
}

// The start with arguments takes no option: an argument beginning with --
// is a mistake, told with the usage.
static int HayOpcionMala(int argc, char **argv)
{
   for (int i = 1; i < argc; i++) {
      if (strncmp(argv[i], "--", 2) != 0)
         continue;
      if (EsOpcion(argv[i]))
         fprintf(stderr, "brisalto: la opcion \"%s\" va en primer lugar\n%s", argv[i], USO);
      else
         fprintf(stderr, "brisalto: opcion desconocida \"%s\"\n%s", argv[i], USO);
      return 1;
   }
   return 0;
}

int ModoArranque(int argc, char **argv, const char **fichero)
{
   *fichero = NULL;
   if (argc <= 1)
      return ARRANQUE_INTERACTIVO;
   if (strcmp(argv[1], "--help") == 0) {
      fputs(USO, stdout);
      return ARRANQUE_AYUDA;
   }
   int estacion = strcmp(argv[1], "--estacion") == 0;
   if (!estacion && strcmp(argv[1], "--guardar-estacion") != 0)
      return HayOpcionMala(argc, argv) ? ARRANQUE_ERRONEO : ARRANQUE_ARGUMENTOS;
   if (argc != 3 || argv[2][0] == '\0') {
      fprintf(stderr, "Uso: brisalto %s FICHERO (un fichero de estacion)\n", argv[1]);
      return ARRANQUE_ERRONEO;
   }
   *fichero = argv[2];
   return estacion ? ARRANQUE_ESTACION : ARRANQUE_GUARDAR_ESTACION;
}
