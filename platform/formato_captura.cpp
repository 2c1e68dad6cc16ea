/*
 * Sizes capture blocks and produces their unsigned samples, either from a device's raw data or
 * from a WAV file resampled to the capture rate. For a file, the frames a block needs are loaded
 * first, then each output sample is interpolated, mixed down if needed and written in 8 or 16
 * bits.
 */
#include "platform/formato_captura.h"

#include <string.h>

constexpr int FRECUENCIA_MINIMA_CAPTURA = 1000;

int FramesBloqueCaptura(int frecuencia)
{
   // The division drops the remainder: 11025 Hz gives 551 frames, slightly under 1/20 s.
   return frecuencia / BLOQUES_POR_SEGUNDO;
}

int TamBloqueCaptura(int frecuencia, int bits, int estereo)
{
   if (bits != 8 && bits != 16)
      return 0;
   if (frecuencia < FRECUENCIA_MINIMA_CAPTURA || frecuencia > FRECUENCIA_MAXIMA_CAPTURA)
      return 0;
   // At 11025 Hz, 16 bits, stereo: 551 * 2 * 2 = 2204 bytes.
   return FramesBloqueCaptura(frecuencia) * (bits / 8) * (estereo ? 2 : 1);
}

void LlenarSilencio(void *destino, int bytes, int bits)
{
   uint8_t *p = (uint8_t *)destino;
   if (bits == 8) {
      memset(p, 0x80, (size_t)bytes);
      return;
   }
   // Low byte first, 0x8000 being the middle; an odd last byte is left untouched.
   for (int i = 0; i + 1 < bytes; i += 2) {
      p[i] = 0x00;
      p[i + 1] = 0x80;
   }
}

void FirmadoASinSigno16(void *datos, int muestras)
{
   uint8_t *p = (uint8_t *)datos;
   // Flipping the top bit adds 32768 modulo 65536: -1 (0xFFFF) becomes 0x7FFF, 32767.
   for (int i = 0; i < muestras; i++)
      p[2 * i + 1] ^= 0x80;
}

void CrudoASinSigno(const uint8_t *crudo, bool firmado, int bits, int muestras, void *destino)
{
   uint8_t *p = (uint8_t *)destino;
   // Unsigned input is one byte per sample and is copied as it is, whatever `bits` says.
   if (!firmado) {
      memcpy(p, crudo, (size_t)muestras);
      return;
   }
   if (bits == 16) {
      memcpy(p, crudo, (size_t)muestras * 2);
      FirmadoASinSigno16(p, muestras);
      return;
   }
   // Keeps only the high byte of each sample: 0x1234 becomes 0x12 ^ 0x80 = 0x92.
   for (int i = 0; i < muestras; i++)
      p[i] = (uint8_t)(crudo[2 * i + 1] ^ 0x80);
}

// Signed 16-bit value of `canal` at position frame + fraccion/denominador of
// the file, linearly interpolated; 0 (silence) past the end.
static int MuestraInterpolada(const AudioWav &wav, long long frame, long long fraccion, long long denominador,
                              int canal)
{
   if (frame >= wav.frames)
      return 0;
   int a = MuestraWav(wav, frame, canal);
   if (fraccion == 0)
      return a;
   // The last frame fades towards zero, as if silence followed it.
   int b = frame + 1 < wav.frames ? MuestraWav(wav, frame + 1, canal) : 0;
   // `fraccion` makes the product 64-bit; a full-scale step times a fraction near 48000 would
   // overflow an int.
   return a + (int)((b - a) * fraccion / denominador);
}

// The file's value for output channel `canal` (0 left, 1 right; for a mono
// output both channels of a stereo file are averaged).
static int MuestraCanal(const AudioWav &wav, long long frame, long long fraccion, long long denominador, int canal,
                        int estereo)
{
   if (wav.canales == 1)
      return MuestraInterpolada(wav, frame, fraccion, denominador, 0);
   if (estereo)
      return MuestraInterpolada(wav, frame, fraccion, denominador, canal);
   int izquierda = MuestraInterpolada(wav, frame, fraccion, denominador, 0);
   int derecha = MuestraInterpolada(wav, frame, fraccion, denominador, 1);
   return (izquierda + derecha) / 2;
}

static void PonerMuestra(uint8_t **destino, int valor, int bits)
{
   unsigned sinSigno = (unsigned)(valor + 32768);
   if (bits == 8) {
      *(*destino)++ = (uint8_t)(sinSigno >> 8);
      return;
   }
   *(*destino)++ = (uint8_t)(sinSigno & 0xFF);
   *(*destino)++ = (uint8_t)(sinSigno >> 8);
}

// The file's frames that capture frames [primerFrame, primerFrame + frames)
// are made of, the one after the last included for the interpolation.
static void CargarFramesNecesarios(AudioWav *wav, long long primerFrame, int frames, int frecuencia)
{
   // For an 8000 Hz file captured at 11025 Hz, frames 551 to 1101 need file frames 399 to 799, so
   // 401 are loaded.
   long long desde = primerFrame * wav->frecuencia / frecuencia;
   long long hasta = (primerFrame + frames - 1) * wav->frecuencia / frecuencia + 1;
   CargarFramesWav(wav, desde, hasta - desde + 1);
}

void ConvertirDesdeWav(AudioWav *wav, long long primerFrame, int frames, int frecuencia, int bits, int estereo,
                       uint8_t *destino)
{
   int canales = estereo ? 2 : 1;
   CargarFramesNecesarios(wav, primerFrame, frames, frecuencia);
   for (int n = 0; n < frames; n++) {
      // Computed from the absolute frame number, so rounding doesn't build up and consecutive
      // blocks join without a jump. Capture frame 3 in that example is 24000 / 11025: file frame
      // 2, fraction 1950/11025.
      long long posicion = (primerFrame + n) * wav->frecuencia;
      long long frame = posicion / frecuencia;
      long long fraccion = posicion % frecuencia;
      for (int c = 0; c < canales; c++)
         PonerMuestra(&destino, MuestraCanal(*wav, frame, fraccion, frecuencia, c, estereo), bits);
   }
}

int RespuestaParametrosCaptura(int maxima, int duplex, int frecuencia, int bits, int estereo)
{
   if (maxima == 0)
      return 0;
   // Tested before the format, so too high a rate answers -maxima even when `bits` is unsupported.
   if (frecuencia > maxima)
      return -maxima;
   if (TamBloqueCaptura(frecuencia, bits, estereo) == 0)
      return 0;
   return duplex;
}
