// Audio for the end-to-end tests: WAV files, deterministic input signals for
// the simulated station, and the analysis of what the program put on the air.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A PCM WAV file as it is stored: 8-bit unsigned or 16-bit signed little
// endian, interleaved channels.
struct Wav {
   int radio = 11025;
   int bits = 8;
   int canales = 1;
   std::vector<uint8_t> datos;

   size_t Cuadros() const;  // samples per channel
};

// Reads a PCM WAV; on failure returns false and says why in *error.
bool LeerWav(const std::string &ruta, Wav *wav, std::string *error);
bool EscribirWav(const std::string &ruta, const Wav &wav);

// The samples of a WAV mixed to mono, scaled to -1..1.
std::vector<float> Muestras(const Wav &wav);

// 8-bit unsigned samples (the engine's own format) scaled to -1..1.
std::vector<float> MuestrasDeBytes(const std::vector<uint8_t> &bytes);

// Builds an 8-bit unsigned mono input for the simulated station, piece by
// piece. Amplitudes are in 8-bit steps around the mid value 128.
class Entrada {
public:
   explicit Entrada(int radio = 11025) { wav.radio = radio; }
   Entrada &Silencio(double segundos);
   // Band-limited noise (mostly below 2 kHz) whose block level, the mean
   // deviation from 128 as the engine measures it, is about `nivel`.
   Entrada &Ruido(double segundos, int nivel, uint32_t semilla);
   // A sine tone; its block level is about 0.64 × amplitud.
   Entrada &Tono(double segundos, double hz, int amplitud);
   double Segundos() const;
   const std::vector<uint8_t> &Bytes() const { return wav.datos; }

   Wav wav;
};

// The level of a block as the engine measures it: mean |x - 128|, truncated.
int Nivel(const uint8_t *bloque, size_t n);

// A stretch of time, in seconds from the start of a signal.
struct Tramo {
   double inicio = 0;
   double fin = 0;
   double Duracion() const { return fin - inicio; }
};

// Stretches where |x| exceeds umbral, joining gaps shorter than hueco seconds.
std::vector<Tramo> TramosConSonido(const std::vector<float> &x, int radio, float umbral, double hueco);

// Largest |x| in [desde, hasta).
float Pico(const std::vector<float> &x, size_t desde, size_t hasta);

// Linear-interpolation resampling from one rate to another.
std::vector<float> Remuestrear(const std::vector<float> &x, double de, double a);

// Where a pattern best matches inside a signal: the start position, in samples
// of the signal, whose normalised cross-correlation with the pattern is
// highest, searched for starts in [desde, hasta). Both at the same rate.
struct Hallazgo {
   long posicion = -1;
   double correlacion = 0;
};
Hallazgo Localizar(const std::vector<float> &senal, const std::vector<float> &patron, long desde, long hasta);

// What went on the air: the output WAV of the simulated station placed on
// the wall clock (its first sample at t0, CLOCK_REALTIME seconds).
class Aire {
public:
   Aire() = default;
   Aire(const Wav &salida, double t0);

   struct Hallado {
      double t = -1;  // wall-clock start of the best match
      double correlacion = 0;
   };
   // Where `patron` (sampled at `radio` Hz) starts, for starts in [desde, hasta).
   Hallado Buscar(const std::vector<float> &patron, int radio, double desde, double hasta) const;
   float Pico(double desde, double hasta) const;
   // First / last instant in [desde, hasta) with |x| > umbral; -1 if none.
   double PrimerSonido(double desde, double hasta, float umbral) const;
   double UltimoSonido(double desde, double hasta, float umbral) const;
   double Fin() const;  // wall-clock end of the recording

private:
   size_t Indice(double t) const;

   std::vector<float> x_;
   int radio_ = 1;
   double t0_ = 0;
};

// The captured blocks kept in a raw recording, found back in the input they
// came from: each piece is a run of consecutive input bytes.
struct Trozo {
   long inicio = 0;  // offset in the input
   long largo = 0;   // bytes
};
// Splits `raw`, made of blocks of `bloque` bytes, into the fewest runs of
// consecutive blocks of `entrada`; a block of `raw` that is not in `entrada`
// ends the list early (so the sizes no longer add up to the raw size).
std::vector<Trozo> Trozos(const std::vector<uint8_t> &raw, const std::vector<uint8_t> &entrada, size_t bloque);

}  // namespace e2e
