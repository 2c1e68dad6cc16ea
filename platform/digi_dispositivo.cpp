/*
 * Runs capture through the back end's OperacionesEntrada table and settles whether the device
 * records while it plays. Installing measures the maximum rates and sets duplex; starting checks a
 * request against those rates and, when duplex is 1, suspends playback until the capture stops.
 */
#include "platform/digi_dispositivo.h"

#include "platform/digi_comun.h"
#include "platform/formato_captura.h"
#include "platform/mezcla.h"

static const OperacionesEntrada *opsCaptura = NULL;
static FrecuenciasMaximasCaptura frecuenciaMaxima;
static int duplex = 2;
// Whether the capture has opened since the install. Until it has, a device
// that does not open is a failure of the start, told to the caller; after
// that it is a device lost, tried again in the background.
static bool capturaEstrenada = false;

int InstalarCapturaDispositivo(DIGI_DRIVER *controlador, const OperacionesEntrada *ops, MedidorCaptura medir)
{
   opsCaptura = ops;
   duplex = 2;
   capturaEstrenada = false;
   // Playback may be holding the device: if measuring works only with the output suspended, duplex
   // drops to 1.
   if (medir(frecuenciaMaxima) != 0) {
      SuspenderSalida(TRUE);
      int medida = medir(frecuenciaMaxima);
      SuspenderSalida(FALSE);
      if (medida != 0)
         return medida;
      duplex = 1;
   }
   // Indexed by 16-bit, then stereo: mono rates above 0 in both widths give 8 | 16 = 24.
   controlador->rec_cap_bits = (frecuenciaMaxima[0][0] > 0 ? 8 : 0) | (frecuenciaMaxima[1][0] > 0 ? 16 : 0);
   controlador->rec_cap_stereo = frecuenciaMaxima[0][1] > 0 ? TRUE : FALSE;
   return 0;
}

void SalirDispositivo(int entrada)
{
   if (entrada) {
      PararEntrada();
      // A half-duplex capture may have left playback suspended.
      SuspenderSalida(FALSE);
      return;
   }
   // Reverse of the start, where the mixer comes up before the output.
   PararSalida();
   CerrarMezcla();
}

int MaximaCapturaDispositivo(int bits, int estereo)
{
   if (bits != 8 && bits != 16)
      return 0;
   return frecuenciaMaxima[bits == 16][estereo ? 1 : 0];
}

int ParametrosCapturaDispositivo(int frecuencia, int bits, int estereo)
{
   return RespuestaParametrosCaptura(MaximaCapturaDispositivo(bits, estereo), duplex, frecuencia, bits, estereo);
}

int EmpezarCapturaDispositivo(int frecuencia, int bits, int estereo)
{
   if (TamBloqueCaptura(frecuencia, bits, estereo) == 0 || frecuencia > MaximaCapturaDispositivo(bits, estereo))
      return 0;
   if (duplex == 1)
      SuspenderSalida(TRUE);
   std::string motivo;
   // After the first success NULL is passed, so motivo stays empty and a later failure leaves
   // allegro_error untouched.
   int tam = ArrancarEntrada(opsCaptura, frecuencia, bits, estereo, capturaEstrenada ? NULL : &motivo);
   if (tam == 0) {
      if (duplex == 1)
         SuspenderSalida(FALSE);
      if (!motivo.empty())
         RechazarInstalacion(motivo);
      return 0;
   }
   capturaEstrenada = true;
   return tam;
}

void PararCapturaDispositivo()
{
   PararEntrada();
   if (duplex == 1)
      SuspenderSalida(FALSE);
}
