// A small program on the simulated station, run by platform_salida_tests in
// a directory of its own with an allegro.cfg beside it, to see how the
// output file ends for each way a program can end.
//   simu_programa {x|sin} {remove|allegro_exit|exit|sigterm|kill}
#include <allegro.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "platform/controladores.h"

static volatile sig_atomic_t terminar = 0;

static void AlTerminar(int)
{
   terminar = 1;
}

static double Ahora()
{
   struct timespec t;
   clock_gettime(CLOCK_MONOTONIC, &t);
   return t.tv_sec + t.tv_nsec / 1e9;
}

static int Iniciar(const char *pantalla)
{
   if (strcmp(pantalla, "x") == 0) {
      if (allegro_init() != 0)
         return -1;
      RegistrarControladoresSonido();
      return 0;
   }
   return IniciarSistemaSinPantalla();
}

// Prints the digital drivers the library will walk, in order.
static void MostrarLista()
{
   printf("lista");
   for (_DRIVER_INFO *i = system_driver->digi_drivers(); i->driver != NULL; i++)
      printf(" %s", ((DIGI_DRIVER *)i->driver)->ascii_name);
   printf("\n");
}

int main(int argc, char **argv)
{
   if (argc != 3 || Iniciar(argv[1]) != 0)
      return 2;
   struct sigaction accion;
   memset(&accion, 0, sizeof accion);
   accion.sa_handler = AlTerminar;
   sigaction(SIGTERM, &accion, NULL);
   install_timer();
   MostrarLista();
   if (install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL) != 0 || install_sound_input(DIGI_AUTODETECT, MIDI_NONE) != 0) {
      printf("error %s\n", allegro_error);
      return 3;
   }
   printf("controlador %s %s\n", digi_driver->ascii_name, digi_input_driver->ascii_name);
   int tam = start_sound_input(11025, 8, FALSE);
   SAMPLE *tono = create_sample(8, FALSE, 11025, 2205);
   for (int i = 0; i < 2205; i++)
      ((unsigned char *)tono->data)[i] = (i / 10) % 2 ? 0xC0 : 0x40;
   play_sample(tono, 255, 128, 1000, FALSE);
   unsigned char bloque[4096];
   int bloques = 0;
   for (double fin = Ahora() + 0.5; Ahora() < fin;)
      if (read_sound_input(bloque))
         bloques++;
      else
         rest(1);
   printf("listo %d %d\n", tam, bloques);
   fflush(stdout);
   const char *modo = argv[2];
   if (strcmp(modo, "remove") == 0) {
      remove_sound();
      rest(300);
      return 0;
   }
   if (strcmp(modo, "allegro_exit") == 0) {
      allegro_exit();
      return 0;
   }
   if (strcmp(modo, "exit") == 0)
      exit(-1);
   // sigterm and kill: run until told; sigterm ends in order.
   while (!terminar)
      if (!read_sound_input(bloque))
         rest(1);
   stop_sound_input();
   remove_sound_input();
   remove_sound();
   allegro_exit();
   return 0;
}
END_OF_MAIN()
