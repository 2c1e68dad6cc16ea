#include "engine/registro.h"

#include <allegro.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/ciclo.h"
#include "shell/parametros.h"

FILE *ficheroLog = NULL;
int fichero = -1;

static int errorRawAvisado = FALSE;

int AbrirGrabacionRaw()
{
   fichero = open("grabar.raw", O_WRONLY | O_CREAT | O_TRUNC, 0666);
   return (fichero != -1) ? TRUE : FALSE;
}

int AbrirLog()
{
   ficheroLog = fopen("log.txt", "w");
   if (ficheroLog == NULL)
      return FALSE;
   fputs("Inicio de grabacion\n", ficheroLog);
   fflush(ficheroLog);
   return TRUE;
}

// "%d:%d:%d " time fields, all from one reading of the seconds counter.
static void EscribirEntrada(const char *nombre)
{
   int s = segundos;
   fprintf(ficheroLog, "%s %d:%d:%d ", nombre, s / 3600, (s / 60) % 60, s % 60);
}

void EntradaInicio()
{
   EscribirEntrada("ON");
   fflush(ficheroLog);
}

void EntradaFin()
{
   EscribirEntrada("OFF");
   fputc('\n', ficheroLog);
   fflush(ficheroLog);
}

void EntradaSancion()
{
   EscribirEntrada("SANCION OFF");
   fputc('\n', ficheroLog);
   fflush(ficheroLog);
}

static void AvisarErrorRaw(const char *causa)
{
   if (errorRawAvisado)
      return;
   errorRawAvisado = TRUE;
   fprintf(stderr, "Error al escribir grabar.raw: %s\n", causa);
}

// Writes all of it, going on after short writes and interrupted calls.
static void EscribirRaw(const unsigned char *datos, size_t cuantos)
{
   while (cuantos > 0) {
      ssize_t escritos = write(fichero, datos, cuantos);
      if (escritos < 0 && errno == EINTR)
         continue;
      if (escritos < 0) {
         AvisarErrorRaw(strerror(errno));
         return;
      }
      if (escritos == 0) {
         AvisarErrorRaw("no se escribe nada");
         return;
      }
      datos += escritos;
      cuantos -= (size_t)escritos;
   }
}

void PasoGrabacionRaw()
{
   if (MeterArrayBuffer(bufferSonido, tamBuffer)) {
      EscribirRaw(arrayBuffer.datos, (size_t)BLOQUES_ARRAY_BUFFER * tamBuffer);
      VaciarBuffer();
   }
}

void VolcarPendientes()
{
   if (arrayBuffer.contador >= 1 && arrayBuffer.contador <= 9 && parametroLogRAW) {
      EscribirRaw(arrayBuffer.datos, (size_t)arrayBuffer.contador * tamBuffer);
      VaciarBuffer();
   }
}

void CerrarLog()
{
   if (ficheroLog == NULL)
      return;
   fclose(ficheroLog);
   ficheroLog = NULL;
}

void CerrarGrabacionRaw()
{
   if (fichero == -1)
      return;
   close(fichero);
   fichero = -1;
}
