#include "engine/registro.h"

#include <allegro.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "engine/buffers.h"
#include "engine/captura.h"
#include "platform/fichero_normal.h"
#include "comun/guardian.h"
#include "comun/parametros.h"
#include "comun/segundos.h"

FILE *ficheroLog = NULL;
int fichero = -1;
const char *causaApertura = "";

static int errorRawAvisado = FALSE;

// Both files are created or emptied, with read and write permission for all
// less the umask; a name that is not a regular file (a FIFO would block the
// start) is refused.
int AbrirGrabacionRaw()
{
   errorRawAvisado = FALSE;
   fichero = AbrirEscrituraNormal("grabar.raw", 0666, &causaApertura);
   return (fichero != -1) ? TRUE : FALSE;
}

int AbrirLog()
{
   int fd = AbrirEscrituraNormal("log.txt", 0666, &causaApertura);
   if (fd == -1)
      return FALSE;
   ficheroLog = fdopen(fd, "w");
   if (ficheroLog == NULL) {
      causaApertura = strerror(errno);
      close(fd);
      return FALSE;
   }
   fputs("Inicio de grabacion\n", ficheroLog);
   fflush(ficheroLog);
   return TRUE;
}

// "%d:%d:%d " time fields, all from one reading of the seconds counter.
static void EscribirEntrada(const char *nombre)
{
   Latido("escritura de log.txt");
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

// A write that could not be completed (a full disk) may have left part of a
// block at the end of the file: the file is cut back to its last whole
// block, so what follows once there is room again stays aligned.
static void RecortarBloqueIncompleto()
{
   off_t fin = lseek(fichero, 0, SEEK_CUR);
   if (fin < 0 || fin % tamBuffer == 0)
      return;
   fin -= fin % tamBuffer;
   if (ftruncate(fichero, fin) == 0)
      lseek(fichero, fin, SEEK_SET);
}

// Writes all of it, going on after short writes and interrupted calls.
static void EscribirRaw(const unsigned char *datos, size_t cuantos)
{
   Latido("escritura de grabar.raw");
   while (cuantos > 0) {
      ssize_t escritos = write(fichero, datos, cuantos);
      if (escritos < 0 && errno == EINTR)
         continue;
      if (escritos <= 0) {
         AvisarErrorRaw((escritos < 0) ? strerror(errno) : "no se escribe nada");
         RecortarBloqueIncompleto();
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
