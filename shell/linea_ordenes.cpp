/*
 * Sorts the command line into one start mode, with the first argument deciding the path. A station
 * option there needs exactly one file name after it; anything else goes to ModoConArgumentos,
 * which scans the whole list. OpcionConFichero serves both: it picks the mode for the first
 * argument and words the refusal for later ones.
 */
#include "shell/linea_ordenes.h"

#include <cstdio>
#include <cstring>

constexpr const char *USO =
   "Uso: brisalto                              los dialogos de opciones, luego el repetidor\n"
   "     brisalto --estacion FICHERO           la estacion de FICHERO, sin dialogos\n"
   "     brisalto --guardar-estacion FICHERO   los dialogos, con sus elecciones guardadas en FICHERO\n"
   "     brisalto --comprobar-estacion FICHERO la estacion de FICHERO y sus dispositivos comprobados,\n"
   "                                           sin transmitir ni abrir el puerto de PTT\n"
   "     brisalto ARGUMENTO...                 sin pantalla, con los valores propios del programa\n"
   "                                           (ningun ARGUMENTO empieza por --)\n"
   "     brisalto --help                       este texto\n";

// The start an option that takes a station file makes; ARRANQUE_ERRONEO
// for any other argument.
static int OpcionConFichero(const char *argumento)
{
   if (strcmp(argumento, "--estacion") == 0)
      return ARRANQUE_ESTACION;
   if (strcmp(argumento, "--guardar-estacion") == 0)
      return ARRANQUE_GUARDAR_ESTACION;
   if (strcmp(argumento, "--comprobar-estacion") == 0)
      return ARRANQUE_COMPROBAR_ESTACION;
   return ARRANQUE_ERRONEO;
}

// The start with arguments takes no option: --help among its arguments asks
// for the usage; any other argument beginning with -- is a mistake, told
// with the usage.
static int ModoConArgumentos(int argc, char **argv)
{
   // A full pass of its own, before any refusal: "x --nada --help" prints the usage instead of
   // failing at --nada.
   for (int i = 1; i < argc; i++)
      if (strcmp(argv[i], "--help") == 0) {
         fputs(USO, stdout);
         return ARRANQUE_AYUDA;
      }
   for (int i = 1; i < argc; i++) {
      if (strncmp(argv[i], "--", 2) != 0)
         continue;
      // ModoArranque has already taken a station option in first place, so one met here stands
      // later, as in "x --estacion f".
      if (OpcionConFichero(argv[i]) != ARRANQUE_ERRONEO)
         fprintf(stderr, "brisalto: la opcion \"%s\" va en primer lugar\n%s", argv[i], USO);
      else
         fprintf(stderr, "brisalto: opcion desconocida \"%s\"\n%s", argv[i], USO);
      return ARRANQUE_ERRONEO;
   }
   return ARRANQUE_ARGUMENTOS;
}

int ModoArranque(int argc, char **argv, const char **fichero)
{
   *fichero = NULL;
   if (argc <= 1)
      return ARRANQUE_INTERACTIVO;
   int modo = OpcionConFichero(argv[1]);
   // Here the value means only "no station option", not yet a refusal.
   if (modo == ARRANQUE_ERRONEO)
      return ModoConArgumentos(argc, argv);
   // The count goes first: with "--estacion" alone argc is 2 and argv[2] is NULL, which must not
   // be dereferenced.
   if (argc != 3 || argv[2][0] == '\0') {
      fprintf(stderr, "Uso: brisalto %s FICHERO (un fichero de estacion)\n", argv[1]);
      return ARRANQUE_ERRONEO;
   }
   *fichero = argv[2];
   return modo;
}
