// WAV files of the simulated station: reading a PCM input with every check a
// hostile file needs (the header first, the data as they are needed), and
// writing an output whose header stays valid after every append.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct AudioWav {
   int frecuencia = 0;
   int canales = 0;             // 1 or 2
   int bits = 0;                // 8 (unsigned) or 16 (signed little-endian)
   long long frames = 0;        // frames of the whole file
   std::vector<uint8_t> datos;  // the frames held, from primerFrame on
   long long primerFrame = 0;
   int fd = -1;                // the file while it is read as needed
   long long inicioDatos = 0;  // offset of frame 0 in the file
};

// Opens a PCM WAV (8 or 16 bits, mono or stereo, any rate) and checks its
// header without reading its data, which CargarFramesWav reads as they are
// needed; a name that is not a regular file (a FIFO) is refused without
// waiting on it. 0 on success; otherwise -1 with the reason in `error`.
int AbrirWav(const std::string &ruta, AudioWav *wav, std::string *error);

// Holds frames [desde, desde + cuantos) of a file opened by AbrirWav (those
// of them within the file) in `datos`. Nothing to do for a file in memory.
void CargarFramesWav(AudioWav *wav, long long desde, long long cuantos);

// Closes the file of AbrirWav and forgets it.
void CerrarWavEntrada(AudioWav *wav);

// Reads a whole PCM WAV into memory, with the checks of AbrirWav.
int LeerWav(const std::string &ruta, AudioWav *wav, std::string *error);

// Same checks on a file already in memory, all of its frames held.
int InterpretarWav(const uint8_t *bytes, size_t tam, AudioWav *wav, std::string *error);

// Sample `canal` of `frame` as a signed 16-bit value; 0 (silence) for a
// frame that is not held.
int MuestraWav(const AudioWav &wav, long long frame, int canal);

struct EscritorWav {
   int fd = -1;
   int bytesPorFrame = 0;
   long long bytesDatos = 0;
};

// Creates (truncates) `ruta` with a header for PCM of this format; a name
// that is not a regular file is refused without waiting on it. 0 on
// success; otherwise -1 with the reason in `error`.
int AbrirWavSalida(EscritorWav *w, const std::string &ruta, int frecuencia, int canales, int bits, std::string *error);

// Appends `bytes` bytes and rewrites the header's sizes. 0 on success.
int EscribirWav(EscritorWav *w, const void *datos, int bytes);

// Closes the file (its header is already complete).
void CerrarWav(EscritorWav *w);
