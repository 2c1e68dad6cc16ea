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
#include "platform/diario.h"

const char *const CABECERA_LOG = "Inicio de grabacion\n";

FILE *ficheroLog = NULL;
int fichero = -1;
const char *causaApertura = "";

// A file's write failures: the first of each run of them is told, and so
// is the first write that works again after them.
struct AvisosEscritura {
   const char *nombre;
   int fallando;
};

static AvisosEscritura avisosRaw = {"grabar.raw", FALSE};
static AvisosEscritura avisosLog = {"log.txt", FALSE};

static void AnotarFallo(AvisosEscritura *avisos, const char *causa)
{
   if (!avisos->fallando)
      fprintf(stderr, "%sError al escribir %s: %s\n", PrefijoDiario(PRIORIDAD_AVISO), avisos->nombre, causa);
   avisos->fallando = TRUE;
}

static void AnotarExito(AvisosEscritura *avisos)
{
   if (avisos->fallando)
      fprintf(stderr, "%s se escribe de nuevo\n", avisos->nombre);
   avisos->fallando = FALSE;
}

// log.txt holds whole lines only: the header, then for each reception its
// start entry and its end entry. A reception whose start entry could not be
// written is left out whole; one whose end entry could not be written is
// taken out again.
static int cabeceraEscrita = FALSE;
static int lineaAbierta = FALSE;  // a start entry written, its end entry to come
static off_t inicioLinea = 0;     // where that line starts

// Cuts `fd` back to `largo` bytes and goes on writing there.
static void Recortar(int fd, off_t largo)
{
   if (largo >= 0 && ftruncate(fd, largo) == 0)
      lseek(fd, largo, SEEK_SET);
}

static off_t FinLog()
{
   return lseek(fileno(ficheroLog), 0, SEEK_CUR);
}

// Writes `texto` at the end of log.txt whole or not at all: what a write
// the disk cut short left is cut off again. The log's entries go straight
// to the file, so each is on the disk as soon as it happens.
static int EscribirLog(const char *texto)
{
   Latido("escritura de log.txt");
   off_t antes = FinLog();
   const char *causa;
   if (!EscribirTodo(fileno(ficheroLog), texto, strlen(texto), &causa)) {
      Recortar(fileno(ficheroLog), antes);
      AnotarFallo(&avisosLog, causa);
      return FALSE;
   }
   AnotarExito(&avisosLog);
   return TRUE;
}

// The header, when it is not written yet (the disk was full at the start).
static int EscribirCabecera()
{
   if (!cabeceraEscrita)
      cabeceraEscrita = EscribirLog(CABECERA_LOG);
   return cabeceraEscrita;
}

// Both files are created or emptied, with read and write permission for all
// less the umask; a name that is not a regular file (a FIFO would block the
// start) is refused, and so is a symbolic link, whose file is never emptied.
int AbrirGrabacionRaw()
{
   avisosRaw.fallando = FALSE;
   fichero = AbrirEscrituraPropia("grabar.raw", 0666, &causaApertura);
   return (fichero != -1) ? TRUE : FALSE;
}

int AbrirLog()
{
   int fd = AbrirEscrituraPropia("log.txt", 0666, &causaApertura);
   if (fd == -1)
      return FALSE;
   ficheroLog = fdopen(fd, "w");
   if (ficheroLog == NULL) {
      causaApertura = strerror(errno);
      close(fd);
      return FALSE;
   }
   avisosLog.fallando = FALSE;
   cabeceraEscrita = FALSE;
   lineaAbierta = FALSE;
   EscribirCabecera();
   return TRUE;
}

// "<nombre> %d:%d:%d " and `final`, the time fields from one reading of the
// seconds counter.
static void FormarEntrada(char *texto, size_t largo, const char *nombre, const char *final)
{
   int s = segundos;
   snprintf(texto, largo, "%s %d:%d:%d %s", nombre, s / 3600, (s / 60) % 60, s % 60, final);
}

void EntradaInicio()
{
   char texto[64];
   FormarEntrada(texto, sizeof(texto), "ON", "");
   lineaAbierta = FALSE;
   if (!EscribirCabecera())
      return;
   inicioLinea = FinLog();
   lineaAbierta = EscribirLog(texto);
}

// The end entry and the newline; nothing when the line's start entry was not
// written, and the whole line taken out again when this entry cannot be.
static void EntradaFinal(const char *nombre)
{
   if (!lineaAbierta)
      return;
   lineaAbierta = FALSE;
   char texto[64];
   FormarEntrada(texto, sizeof(texto), nombre, "\n");
   if (!EscribirLog(texto))
      Recortar(fileno(ficheroLog), inicioLinea);
}

void EntradaFin()
{
   EntradaFinal("OFF");
}

void EntradaSancion()
{
   EntradaFinal("SANCION OFF");
}

// A write that could not be completed (a full disk) may have left part of a
// block at the end of the file: the file is cut back to its last whole
// block, so what follows once there is room again stays aligned.
static void RecortarBloqueIncompleto()
{
   off_t fin = lseek(fichero, 0, SEEK_CUR);
   if (fin < 0 || fin % tamBuffer == 0)
      return;
   Recortar(fichero, fin - fin % tamBuffer);
}

static void EscribirRaw(const unsigned char *datos, size_t cuantos)
{
   Latido("escritura de grabar.raw");
   const char *causa;
   if (!EscribirTodo(fichero, datos, cuantos, &causa)) {
      AnotarFallo(&avisosRaw, causa);
      RecortarBloqueIncompleto();
      return;
   }
   AnotarExito(&avisosRaw);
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

// A header still missing gets one more try: with LOG TXT off it is all the
// log holds.
void CerrarLog()
{
   if (ficheroLog == NULL)
      return;
   EscribirCabecera();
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
