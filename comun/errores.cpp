#include "comun/errores.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comun/senales.h"
#include "platform/diario.h"

int avisosSinVentana = FALSE;
void (*alTerminarPorError)(const char *mensaje, const char *motivo) = NULL;

// The message line by line, the last ending in a newline too, then the
// reason when there is one; each line an error's for the journal.
static void EscribirAviso(const char *mensaje, const char *motivo)
{
   const char *prefijo = PrefijoDiario(PRIORIDAD_ERROR);
   const char *linea = mensaje;
   do {
      int largo = (int)strcspn(linea, "\n");
      fprintf(stderr, "%s%.*s\n", prefijo, largo, linea);
      linea += largo;
      if (*linea == '\n')
         linea++;
   } while (*linea != '\0');
   if (motivo[0] != '\0')
      fprintf(stderr, "%sMotivo: %s\n", prefijo, motivo);
   fflush(stderr);
}

// The parent of process `pid` from /proc/<pid>/stat ("pid (name) state
// ppid ..."; the name may hold blanks and parentheses, the last ')' ends
// it); -1 when it cannot be read.
static pid_t PadreDe(pid_t pid)
{
   char ruta[64];
   char linea[512];
   char estado;
   int padre = -1;

   snprintf(ruta, sizeof ruta, "/proc/%d/stat", (int)pid);
   FILE *f = fopen(ruta, "r");
   if (f == NULL)
      return -1;
   if (fgets(linea, sizeof linea, f) != NULL) {
      char *fin = strrchr(linea, ')');
      if (fin == NULL || sscanf(fin + 1, " %c %d", &estado, &padre) != 2)
         padre = -1;
   }
   fclose(f);
   return (pid_t)padre;
}

// Under X the library shows its message in a program of its own (xmessage),
// a child of this process whose id it keeps to itself, and waits for it.
// When an end request breaks that wait, the window is closed here: every
// child of this process is ended and collected.
static void CerrarVentanaMensaje()
{
   DIR *procesos = opendir("/proc");
   if (procesos == NULL)
      return;
   pid_t yo = getpid();
   struct dirent *entrada;
   while ((entrada = readdir(procesos)) != NULL) {
      pid_t pid = (pid_t)atoi(entrada->d_name);
      if (pid > 0 && PadreDe(pid) == yo) {
         kill(pid, SIGTERM);
         waitpid(pid, NULL, 0);
      }
   }
   closedir(procesos);
}

static void MostrarVentana(const char *mensaje)
{
   if (avisosSinVentana || system_driver == NULL || system_driver->message == NULL || finPedido)
      return;
   SenalesInterrumpenEsperas();
   allegro_message("%s", mensaje);
   if (finPedido)
      CerrarVentanaMensaje();
}

void AvisarOperador(const char *mensaje)
{
   EscribirAviso(mensaje, "");
   MostrarVentana(mensaje);
}

[[noreturn]] static void Terminar(const char *mensaje, const char *motivo, int estado)
{
   set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
   EscribirAviso(mensaje, motivo);
   if (alTerminarPorError != NULL)
      alTerminarPorError(mensaje, motivo);
   MostrarVentana(mensaje);
   allegro_exit();
   exit(estado);
}

void RutinaError(const char *mensaje)
{
   Terminar(mensaje, "", 255);
}

void RutinaErrorPermanente(const char *mensaje)
{
   Terminar(mensaje, "", ESTADO_FALLO_PERMANENTE);
}

// The reason is copied first: setting the text mode may overwrite it.
void RutinaErrorControlador(const char *mensaje)
{
   char motivo[ALLEGRO_ERROR_SIZE];
   snprintf(motivo, sizeof motivo, "%s", allegro_error);
   Terminar(mensaje, motivo, 255);
}
