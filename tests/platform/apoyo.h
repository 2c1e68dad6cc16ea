// Helpers of the platform tests: a temporary directory, WAV files made and
// read back, pseudo-random audio, a configuration for the library.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// A fresh directory under /tmp, removed with its files at the end.
class DirectorioPrueba {
public:
   DirectorioPrueba();
   ~DirectorioPrueba();
   std::string Ruta(const std::string &nombre) const { return ruta + "/" + nombre; }
   std::string ruta;
};

// Deterministic noise bytes (no two blocks alike, so a block's place in a
// stream can be found by its content).
std::vector<uint8_t> Ruido(size_t bytes, uint32_t semilla);

// What the capture must deliver for bytes [desde, desde + n) of a stream of
// samples as a file or device holds them: the same bytes for 8 bits
// (unsigned), the sign of each sample flipped for 16 (signed to unsigned).
std::vector<uint8_t> Esperado(const std::vector<uint8_t> &datos, size_t desde, size_t n, int bits);

// A canonical 44-byte-header PCM WAV with these data bytes.
std::vector<uint8_t> WavPcm(int frecuencia, int canales, int bits, const std::vector<uint8_t> &datos);

void EscribirFichero(const std::string &ruta, const std::vector<uint8_t> &bytes);
std::vector<uint8_t> LeerFichero(const std::string &ruta);
void EscribirTexto(const std::string &ruta, const std::string &texto);
std::string LeerTexto(const std::string &ruta);

// Samples of a 16-bit mono WAV written by the simulated station (checks its
// header on the way).
std::vector<int16_t> MuestrasWav16(const std::string &ruta, int *frecuencia);

// Seconds since the epoch of a line "clave SECONDS.NANOSECONDS" of a .times
// file; -1 when absent.
double InstanteTiempos(const std::string &texto, const std::string &clave);

// CLOCK_REALTIME now, in seconds.
double AhoraRealSegundos();
// CLOCK_MONOTONIC now, in seconds.
double AhoraSegundos();
