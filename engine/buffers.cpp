/*
 * Keeps captured audio in two places: a sample that grows block by block from bufferSonido, and a
 * fixed store of BLOQUES_ARRAY_BUFFER blocks. The sample must be created before a recording
 * starts, and EmpezarGrabacionRepe must run before AnadirBloqueRepe because it sets the byte
 * offset and width factor. Blocks are filtered in place after copying, in recording order.
 */
#include "engine/buffers.h"

#include <allegro.h>
#include <cstdlib>
#include <cstring>

#include "engine/captura.h"
#include "engine/ciclo.h"
#include "engine/filtro_subtono.h"
#include "comun/parametros.h"

SAMPLE *sonidoRepe = NULL;
int contBufferRepe = 0;
int mulBitsSample = 1;
ArrayBuffer arrayBuffer = {0, NULL};

// Size in bytes of the recording sample's data area.
static long BytesSonidoRepe()
{
   return (long)sonidoRepe->len * (sonidoRepe->bits / 8);
}

int CrearSonidoRepe()
{
   // One second more than segTope is allocated.
   sonidoRepe = create_sample(bitsSample, FALSE, radioSample, radioSample * segTope + radioSample);
   if (sonidoRepe == NULL)
      return FALSE;
   RellenarSilencioRepe();
   return TRUE;
}

void RellenarSilencioRepe()
{
   // Samples are unsigned, so 0x80 is the 8-bit midpoint and 0x8080 lies close to the 16-bit one.
   memset(sonidoRepe->data, 0x80, BytesSonidoRepe());
}

// The first block goes to the start of the data area; a block larger than
// the whole sample is cut to what fits.
void EmpezarGrabacionRepe()
{
   long cabe = BytesSonidoRepe();
   int copiar = (tamBuffer < cabe) ? tamBuffer : (int)cabe;

   contBufferRepe = 0;
   memcpy(sonidoRepe->data, bufferSonido, copiar);
   EmpezarFiltroSubtono();
   FiltrarSubtono((unsigned char *)sonidoRepe->data, copiar);
   contBufferRepe = copiar;
   mulBitsSample = (bitsSample == 8) ? 1 : 2;
}

// Room limit in bytes: the recording stops short of segTope seconds.
static int LimiteGrabacionRepe()
{
   // With segTope 10, radioSample 8000 and tamBuffer 1000 at 8 bits, the limit is 79000, so a
   // block starting just below it still ends within 80000.
   return (segTope * radioSample - tamBuffer) * mulBitsSample;
}

void AnadirBloqueRepe()
{
   if (contBufferRepe >= LimiteGrabacionRepe())
      return;
   memcpy((unsigned char *)sonidoRepe->data + contBufferRepe, bufferSonido, tamBuffer);
   FiltrarSubtono((unsigned char *)sonidoRepe->data + contBufferRepe, tamBuffer);
   contBufferRepe += tamBuffer;
}

int LongitudGrabadaRepe()
{
   // Converts bytes to samples: 16000 bytes at 16 bits are 8000 samples.
   return (bitsSample == 16) ? (contBufferRepe >> 1) : contBufferRepe;
}

void DestruirSonidoRepe()
{
   if (sonidoRepe == NULL)
      return;
   destroy_sample(sonidoRepe);
   sonidoRepe = NULL;
}

void InicializaArrayBuffer(int tam)
{
   arrayBuffer.contador = 0;
   arrayBuffer.datos = (unsigned char *)malloc((size_t)BLOQUES_ARRAY_BUFFER * tam);
}

// Returns TRUE from the call that fills the last slot onwards; later blocks are dropped until the
// store is emptied. tam must match the size given to InicializaArrayBuffer, and without memory the
// count stays put.
int MeterArrayBuffer(unsigned char *bloque, int tam)
{
   if (arrayBuffer.contador < BLOQUES_ARRAY_BUFFER && arrayBuffer.datos != NULL) {
      memcpy(arrayBuffer.datos + (size_t)arrayBuffer.contador * tam, bloque, tam);
      arrayBuffer.contador++;
   }
   return (arrayBuffer.contador >= BLOQUES_ARRAY_BUFFER) ? TRUE : FALSE;
}

void VaciarBuffer()
{
   // Only the count is reset; the memory is kept for reuse.
   arrayBuffer.contador = 0;
}

void EliminaArrayBuffer()
{
   if (arrayBuffer.datos != NULL) {
      free(arrayBuffer.datos);
      arrayBuffer.datos = NULL;
   }
   arrayBuffer.contador = 0;
}
