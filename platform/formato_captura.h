// Capture formats as the library hands them to the program: unsigned 8-bit,
// or 16-bit little-endian unsigned (mid value 32768), interleaved when stereo.
#pragma once

#include <stdint.h>

#include "platform/wav.h"

// Capture blocks per second: a block is 1/20 s of audio.
constexpr int BLOQUES_POR_SEGUNDO = 20;

// Highest capture rate our back ends offer.
constexpr int FRECUENCIA_MAXIMA_CAPTURA = 48000;

// Bytes of one capture block (about 1/20 s) for this format; 0 when the
// format is not one we record (bits other than 8 and 16, rate out of range).
int TamBloqueCaptura(int frecuencia, int bits, int estereo);

// Frames of one capture block at `frecuencia`.
int FramesBloqueCaptura(int frecuencia);

// Fills `bytes` bytes with the mid value of `bits`-bit unsigned samples.
void LlenarSilencio(void *destino, int bytes, int bits);

// Turns signed 16-bit little-endian samples into unsigned ones, in place.
void FirmadoASinSigno16(void *datos, int muestras);

// From `muestras` samples as a device captured them (U8, or S16_LE when
// `firmado`) to the library's unsigned samples of `bits` (8 or 16) bits.
void CrudoASinSigno(const uint8_t *crudo, bool firmado, int bits, int muestras, void *destino);

// Writes `frames` capture frames taken from `wav`: capture frame n of the
// block is frame (primerFrame + n) of a stream at `frecuencia` Hz that started
// with the file's first sample; past the file's end, silence. The frames of
// a file read as needed are read here.
void ConvertirDesdeWav(AudioWav *wav, long long primerFrame, int frames, int frecuencia, int bits, int estereo,
                       uint8_t *destino);

// What rec_cap_parm answers for a device that records this format up to
// `maxima` Hz (0: not at all) with `duplex` (2 full, 1 half): 0 impossible,
// -maxima for a rate above it, else `duplex`.
int RespuestaParametrosCaptura(int maxima, int duplex, int frecuencia, int bits, int estereo);
