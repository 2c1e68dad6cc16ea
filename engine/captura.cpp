/*
 * Reads sound blocks into one shared buffer, measures their level and hands them to the detectors.
 * CalcularMedia must run before BloqueCapturado, which passes on media and the folded bytes.
 */
#include "engine/captura.h"

#include <allegro.h>

#include "engine/ciclo.h"
#include "comun/errores.h"
#include "comun/parametros.h"

int radioSample;
int estereoSample = FALSE;
int tamBuffer;
int tamAnterior;
unsigned char *bufferSonido = NULL;
int numBytes = 0;
int media;
int valor;
int j;

int LeerBloque()
{
   numBytes = read_sound_input(bufferSonido);
   return numBytes;
}

// Each 16-bit sample (low byte first) takes its high byte in both bytes.
static void PlegarBloque16()
{
   for (j = 0; j < tamBuffer - 1; j += 2)
      bufferSonido[j] = bufferSonido[j + 1];
}

void CalcularMedia()
{
   if (bitsSample == 16)
      PlegarBloque16();

   long suma = 0;
   for (int i = 0; i < tamBuffer; i++) {
      int x = bufferSonido[i];
      // Distance from the unsigned midpoint: 128 gives 0, 0 gives 128, 255 gives 127.
      valor = (x > 127) ? x - 128 : 128 - x;
      suma += valor;
   }
   media = (int)(suma / tamBuffer);
}

Bloque BloqueCapturado()
{
   int paso = bitsSample / 8;
   return Bloque{bufferSonido, tamBuffer / paso, paso, radioSample, media};
}

void ReiniciarCaptura()
{
   tamAnterior = tamBuffer;
   tamBuffer = start_sound_input(radioSample, bitsSample, estereoSample);
   // A failed start returns 0, which differs from a working size and ends here too.
   if (tamBuffer != tamAnterior)
      RutinaError("Fallo memoria buffer al grabar en REPETIDOR\n");
}
