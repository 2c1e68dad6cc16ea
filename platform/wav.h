// WAV files of the simulated station: reading a PCM input with every check a
// hostile file needs, and writing an output whose header stays valid after
// every append.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct AudioWav {
   int frecuencia = 0;
   int canales = 0;             // 1 or 2
   int bits = 0;                // 8 (unsigned) or 16 (signed little-endian)
   long long frames = 0;
   std::vector<uint8_t> datos;  // frames * canales * bits / 8 bytes
};

// Reads a PCM WAV (8 or 16 bits, mono or stereo, any rate). 0 on success;
// otherwise -1 with the reason in `error`.
int LeerWav(const std::string &ruta, AudioWav *wav, std::string *error);

// Same checks on a file already in memory.
int InterpretarWav(const uint8_t *bytes, size_t tam, AudioWav *wav, std::string *error);

// Sample `canal` of `frame` as a signed 16-bit value.
int MuestraWav(const AudioWav &wav, long long frame, int canal);

struct EscritorWav {
   int fd = -1;
   int bytesPorFrame = 0;
   long long bytesDatos = 0;
};

// Creates (truncates) `ruta` with a header for PCM of this format. 0 on success.
int AbrirWavSalida(EscritorWav *w, const std::string &ruta, int frecuencia, int canales, int bits);

// Appends `bytes` bytes and rewrites the header's sizes. 0 on success.
int EscribirWav(EscritorWav *w, const void *datos, int bytes);

// Closes the file (its header is already complete).
void CerrarWav(EscritorWav *w);
