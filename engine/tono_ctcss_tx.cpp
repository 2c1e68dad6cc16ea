/*
 * Makes one loopable sine and keeps at most one voice playing it; the voice number, -1 when
 * silent, is the state that starting, stopping and the query share.
 */
#include "engine/tono_ctcss_tx.h"

#include <allegro.h>
#include <cmath>
#include <numeric>

#include "comun/parametros_ctcss.h"
#include "engine/tono.h"

SAMPLE *muestraTonoCtcssTx = NULL;
static int vozTonoCtcssTx = -1;

// The fewest samples at `frecuencia` Hz that hold a whole number of periods
// of a tone of `decimas` tenths of a hertz.
static long LargoSinSalto(int decimas, int frecuencia)
{
   long diez = 10L * frecuencia;
   // For 88.5 Hz at 48000 Hz, gcd(480000, 885) is 15, giving 32000 samples, exactly 59 periods, so
   // the loop joins without a jump.
   return diez / std::gcd(diez, (long)decimas);
}

int CrearTonoCtcssTx(int frecuencia)
{
   if (ctcssTxDecimas == 0 || frecuencia <= 0)
      return TRUE;
   long largo = LargoSinSalto(ctcssTxDecimas, frecuencia);
   muestraTonoCtcssTx = create_sample(16, FALSE, frecuencia, (int)largo);
   if (muestraTonoCtcssTx == NULL)
      return FALSE;
   unsigned short *datos = (unsigned short *)muestraTonoCtcssTx->data;
   double amplitud = 32767.0 * ctcssTxNivel / 100.0;
   double paso = 2.0 * M_PI * (ctcssTxDecimas / 10.0) / frecuencia;
   for (long n = 0; n < largo; n++)
      datos[n] = (unsigned short)(32768 + std::lround(amplitud * std::sin(paso * (double)n)));
   return TRUE;
}

void DestruirTonoCtcssTx()
{
   // The voice reads the sample's data, so it must stop before the sample is destroyed.
   PararTonoCtcssTx();
   DestruirMuestra(&muestraTonoCtcssTx);
}

void EmpezarTonoCtcssTx()
{
   if (muestraTonoCtcssTx == NULL || vozTonoCtcssTx != -1)
      return;
   vozTonoCtcssTx = allocate_voice(muestraTonoCtcssTx);
   // With no voice free the transmission goes on without the tone, and the next keying tries
   // again.
   if (vozTonoCtcssTx == -1)
      return;
   voice_set_playmode(vozTonoCtcssTx, PLAYMODE_LOOP);
   voice_set_volume(vozTonoCtcssTx, 255);
   voice_start(vozTonoCtcssTx);
}

void PararTonoCtcssTx()
{
   if (vozTonoCtcssTx == -1)
      return;
   voice_stop(vozTonoCtcssTx);
   deallocate_voice(vozTonoCtcssTx);
   vozTonoCtcssTx = -1;
}

int TonoCtcssTxSonando()
{
   return vozTonoCtcssTx != -1;
}
