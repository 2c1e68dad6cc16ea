/*
 * Makes, stores and analyses the sound of the tests. LeerWav and EscribirWav move PCM between
 * files and Wav; Entrada appends 8-bit material to one, and Muestras turns it into mono floats for
 * the analysis. Localizar finds a pattern by normalised correlation, computed through Fft. Aire
 * ties a recording to the clock time of its first sample, so its searches take and return clock
 * seconds, resampling to the pattern's rate before calling Localizar. Trozos works on raw bytes
 * instead and looks for exact copies.
 */
#include "tests/support/senal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>

namespace e2e {

// A frame is one sample of every channel. An incomplete one at the end is dropped: 1003 bytes of
// 16-bit stereo make 250 frames. Without a format the result is 0, not a division by zero.
size_t Wav::Cuadros() const
{
   size_t porCuadro = static_cast<size_t>(bits / 8) * canales;
   return porCuadro ? datos.size() / porCuadro : 0;
}

static uint32_t Le32(const uint8_t *p)
{
   // The top byte is widened first; shifted as an int, it could reach the sign bit.
   return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

static uint16_t Le16(const uint8_t *p)
{
   return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool LeerWav(const std::string &ruta, Wav *wav, std::string *error)
{
   std::ifstream f(ruta, std::ios::binary);
   if (!f) {
      *error = "cannot open " + ruta;
      return false;
   }
   std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
   if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
      *error = ruta + " is not a RIFF/WAVE file";
      return false;
   }
   bool conFormato = false;
   // Chunks start after the 12-byte header, each with a 4-byte name and a 4-byte length before its
   // body.
   size_t p = 12;
   while (p + 8 <= b.size()) {
      uint32_t tam = Le32(b.data() + p + 4);
      const uint8_t *cuerpo = b.data() + p + 8;
      size_t resto = b.size() - (p + 8);
      // The 16 bytes required cover every field read here, the last being the bits per sample at
      // offset 14. Longer format chunks are accepted and their extra bytes ignored.
      if (!std::memcmp(b.data() + p, "fmt ", 4) && tam >= 16 && resto >= 16) {
         if (Le16(cuerpo) != 1) {
            *error = ruta + " is not PCM";
            return false;
         }
         wav->canales = Le16(cuerpo + 2);
         wav->radio = static_cast<int>(Le32(cuerpo + 4));
         wav->bits = Le16(cuerpo + 14);
         // The data is taken only once the format is known; a data chunk placed before it is
         // passed over.
         conFormato = true;
      } else if (!std::memcmp(b.data() + p, "data", 4) && conFormato) {
         // A file still being written may claim more than it holds.
         size_t n = std::min<size_t>(tam, resto);
         wav->datos.assign(cuerpo, cuerpo + n);
         if ((wav->bits != 8 && wav->bits != 16) || wav->canales < 1) {
            *error = ruta + ": unsupported sample format";
            return false;
         }
         return true;
      }
      // Chunk bodies are padded to an even length: one of 5 bytes moves the position by 14.
      p += 8 + tam + (tam & 1);
   }
   *error = ruta + " has no fmt/data chunks";
   return false;
}

static void Pon32(std::vector<uint8_t> &b, uint32_t v)
{
   for (int i = 0; i < 4; i++)
      b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

static void Pon16(std::vector<uint8_t> &b, uint16_t v)
{
   b.push_back(static_cast<uint8_t>(v));
   b.push_back(static_cast<uint8_t>(v >> 8));
}

bool EscribirWav(const std::string &ruta, const Wav &wav)
{
   std::vector<uint8_t> b;
   uint32_t bloque = static_cast<uint32_t>(wav.canales * wav.bits / 8);
   b.insert(b.end(), {'R', 'I', 'F', 'F'});
   // The RIFF length leaves out its own 8-byte head: 4 bytes of "WAVE", 24 of the format chunk and
   // 8 of the data head make 36.
   Pon32(b, static_cast<uint32_t>(36 + wav.datos.size()));
   b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
   Pon32(b, 16);
   Pon16(b, 1);
   Pon16(b, static_cast<uint16_t>(wav.canales));
   Pon32(b, static_cast<uint32_t>(wav.radio));
   Pon32(b, static_cast<uint32_t>(wav.radio) * bloque);
   Pon16(b, static_cast<uint16_t>(bloque));
   Pon16(b, static_cast<uint16_t>(wav.bits));
   b.insert(b.end(), {'d', 'a', 't', 'a'});
   Pon32(b, static_cast<uint32_t>(wav.datos.size()));
   b.insert(b.end(), wav.datos.begin(), wav.datos.end());
   std::ofstream f(ruta, std::ios::binary);
   f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
   return static_cast<bool>(f);
}

// Channels are averaged into one. 8-bit samples are unsigned around 128, so 192 gives 0.5; any
// other width is read as signed 16-bit, which matches the two widths LeerWav accepts.
std::vector<float> Muestras(const Wav &wav)
{
   size_t cuadros = wav.Cuadros();
   std::vector<float> x(cuadros);
   for (size_t i = 0; i < cuadros; i++) {
      float suma = 0;
      for (int c = 0; c < wav.canales; c++) {
         size_t k = i * wav.canales + c;
         if (wav.bits == 8)
            suma += (wav.datos[k] - 128) / 128.0f;
         else
            suma += static_cast<int16_t>(Le16(&wav.datos[2 * k])) / 32768.0f;
      }
      x[i] = suma / wav.canales;
   }
   return x;
}

std::vector<float> MuestrasDeBytes(const std::vector<uint8_t> &bytes)
{
   std::vector<float> x(bytes.size());
   for (size_t i = 0; i < bytes.size(); i++)
      x[i] = (bytes[i] - 128) / 128.0f;
   return x;
}

static size_t CuantasMuestras(double segundos, int radio)
{
   // Rounded to the nearest sample: 0.0125 s at 11025 Hz is 137.8, so 138.
   return static_cast<size_t>(std::lround(segundos * radio));
}

Entrada &Entrada::Silencio(double segundos)
{
   // 128 is the zero level of unsigned 8-bit sound. As in the other builders, one byte is one
   // sample, and returning the object lets calls be chained.
   wav.datos.insert(wav.datos.end(), CuantasMuestras(segundos, wav.radio), 128);
   return *this;
}

Entrada &Entrada::Ruido(double segundos, int nivel, uint32_t semilla)
{
   // White noise through a 4-tap moving average: most of its energy lies
   // below 2 kHz, like speech, so it survives the mixer's resampling.
   uint32_t estado = semilla * 2654435761u + 1;
   // A linear congruential generator that relies on 32-bit wraparound: the same seed repeats the
   // same noise. The low 8 bits, the least random in such generators, are dropped and the rest
   // scaled to [-1, 1).
   auto Azar = [&estado]() {
      estado = estado * 1664525u + 1013904223u;
      return static_cast<double>(estado >> 8) / (1u << 24) * 2 - 1;
   };
   size_t n = CuantasMuestras(segundos, wav.radio);
   std::vector<double> y(n);
   // Three values drawn in advance fill the filter, so the first output already averages four.
   double a = Azar(), b = Azar(), c = Azar(), media = 0;
   for (size_t i = 0; i < n; i++) {
      double d = Azar();
      y[i] = (a + b + c + d) / 4;
      a = b;
      b = c;
      c = d;
      media += std::fabs(y[i]);
   }
   // Scales the mean distance from zero to `nivel`, the measure Nivel takes: for a level of 20 and
   // a mean of 0.25 the factor is 80. Peaks beyond the byte range are clipped below.
   double escala = n ? nivel / (media / n) : 0;
   for (double v : y)
      wav.datos.push_back(static_cast<uint8_t>(std::clamp(128 + static_cast<int>(std::lround(v * escala)), 0, 255)));
   return *this;
}

Entrada &Entrada::Tono(double segundos, double hz, int amplitud)
{
   size_t n = CuantasMuestras(segundos, wav.radio);
   for (size_t i = 0; i < n; i++) {
      // The phase starts from zero in each call, so consecutive tones do not continue one
      // another's wave.
      double v = amplitud * std::sin(2 * M_PI * hz * i / wav.radio);
      wav.datos.push_back(static_cast<uint8_t>(std::clamp(128 + static_cast<int>(std::lround(v)), 0, 255)));
   }
   return *this;
}

double Entrada::Segundos() const
{
   return static_cast<double>(wav.datos.size()) / wav.radio;
}

// Mean distance from 128, truncated to an integer; an empty block gives 0.
int Nivel(const uint8_t *bloque, size_t n)
{
   long suma = 0;
   for (size_t i = 0; i < n; i++)
      suma += bloque[i] > 127 ? bloque[i] - 128 : 128 - bloque[i];
   return n ? static_cast<int>(suma / static_cast<long>(n)) : 0;
}

std::vector<Tramo> TramosConSonido(const std::vector<float> &x, int radio, float umbral, double hueco)
{
   std::vector<Tramo> tramos;
   // The longest step between two loud samples of one stretch: 0.1 s at 8000 Hz gives 800, so 799
   // quiet samples in between are still bridged.
   size_t maxHueco = static_cast<size_t>(hueco * radio);
   size_t i = 0;
   while (i < x.size()) {
      if (std::fabs(x[i]) <= umbral) {
         i++;
         continue;
      }
      size_t inicio = i, ultimo = i;
      for (; i < x.size() && i - ultimo <= maxHueco; i++)
         if (std::fabs(x[i]) > umbral)
            ultimo = i;
      tramos.push_back({static_cast<double>(inicio) / radio, static_cast<double>(ultimo + 1) / radio});
      // Goes back to just after the last loud sample. The quiet ones passed over are skipped
      // again, and the end of the stretch excludes them.
      i = ultimo + 1;
   }
   return tramos;
}

float Pico(const std::vector<float> &x, size_t desde, size_t hasta)
{
   float pico = 0;
   // `hasta` is exclusive and cut to the signal; an empty range gives 0.
   for (size_t i = desde; i < std::min(hasta, x.size()); i++)
      pico = std::max(pico, std::fabs(x[i]));
   return pico;
}

std::vector<float> Remuestrear(const std::vector<float> &x, double de, double a)
{
   if (x.empty())
      return {};
   size_t n = static_cast<size_t>(x.size() * a / de);
   std::vector<float> y(n);
   for (size_t i = 0; i < n; i++) {
      // Position of the output sample in the input: from 11025 to 22050 Hz, output 3 falls at 1.5,
      // halfway between samples 1 and 2. Beyond the last sample its value is repeated.
      double t = i * de / a;
      size_t k = static_cast<size_t>(t);
      double f = t - k;
      float v0 = x[std::min(k, x.size() - 1)];
      float v1 = x[std::min(k + 1, x.size() - 1)];
      y[i] = static_cast<float>(v0 + (v1 - v0) * f);
   }
   return y;
}

using Complejo = std::complex<double>;

// In-place radix-2 transform; the size must be a power of two, which Localizar ensures. Only the
// inverse divides by n, so forward and back returns the original values.
static void Fft(std::vector<Complejo> &a, bool inversa)
{
   size_t n = a.size();
   // Reorders by reversed index bits, as the passes below expect: with n = 8, element 1 changes
   // places with 4, and 3 with 6. The i < j test keeps a pair from being swapped back.
   for (size_t i = 1, j = 0; i < n; i++) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1)
         j ^= bit;
      j ^= bit;
      if (i < j)
         std::swap(a[i], a[j]);
   }
   for (size_t len = 2; len <= n; len <<= 1) {
      double ang = 2 * M_PI / static_cast<double>(len) * (inversa ? 1 : -1);
      Complejo paso(std::cos(ang), std::sin(ang));
      for (size_t i = 0; i < n; i += len) {
         Complejo w(1);
         for (size_t j = 0; j < len / 2; j++) {
            Complejo u = a[i + j], v = a[i + j + len / 2] * w;
            a[i + j] = u + v;
            a[i + j + len / 2] = u - v;
            w *= paso;
         }
      }
   }
   if (inversa)
      for (auto &v : a)
         v /= static_cast<double>(n);
}

Hallazgo Localizar(const std::vector<float> &senal, const std::vector<float> &patron, long desde, long hasta)
{
   Hallazgo mejor;
   long m = static_cast<long>(patron.size());
   desde = std::max(0L, desde);
   // `hasta` is exclusive and cut so that the whole pattern fits: 100 samples and a pattern of 30
   // allow starts 0 to 70, so at most 71.
   hasta = std::min(hasta, static_cast<long>(senal.size()) - m + 1);
   if (m == 0 || hasta <= desde)
      return mejor;
   long largo = hasta - desde + m - 1;  // signal samples that take part
   size_t n = 1;
   // The product of transforms is a circular convolution; room for both lengths keeps its end from
   // wrapping onto its beginning.
   while (n < static_cast<size_t>(largo + m))
      n <<= 1;
   std::vector<Complejo> a(n), b(n);
   for (long i = 0; i < largo; i++)
      a[i] = senal[desde + i];
   double energiaPatron = 0;
   for (long i = 0; i < m; i++) {
      // Reversing the pattern turns convolution into correlation; the score for start k then sits
      // at index k + m - 1.
      b[i] = patron[m - 1 - i];
      energiaPatron += static_cast<double>(patron[i]) * patron[i];
   }
   Fft(a, false);
   Fft(b, false);
   for (size_t i = 0; i < n; i++)
      a[i] *= b[i];
   Fft(a, true);
   // Running energy of the signal window under the pattern.
   std::vector<double> acumulada(largo + 1, 0);
   for (long i = 0; i < largo; i++)
      acumulada[i + 1] = acumulada[i] + static_cast<double>(senal[desde + i]) * senal[desde + i];
   for (long k = 0; k + desde < hasta; k++) {
      double energia = acumulada[k + m] - acumulada[k];
      // A silent window or pattern has no energy to divide by.
      if (energia <= 0 || energiaPatron <= 0)
         continue;
      // Dividing by both energies makes the score independent of volume: a copy at half the level
      // still gives 1. Of equal scores the earliest is kept.
      double c = a[k + m - 1].real() / std::sqrt(energia * energiaPatron);
      if (c > mejor.correlacion) {
         mejor.correlacion = c;
         mejor.posicion = desde + k;
      }
   }
   return mejor;
}

Aire::Aire(const Wav &salida, double t0) : x_(Muestras(salida)), radio_(salida.radio), t0_(t0)
{
}

// Times outside the recording go to its nearest end, so the result is a valid bound, though
// possibly one past the last sample. With t0_ at 100 and 8000 Hz, 100.5 gives 4000.
size_t Aire::Indice(double t) const
{
   double i = (t - t0_) * radio_;
   if (i <= 0)
      return 0;
   return std::min(x_.size(), static_cast<size_t>(i));
}

double Aire::Fin() const
{
   return t0_ + static_cast<double>(x_.size()) / radio_;
}

Aire::Hallado Aire::Buscar(const std::vector<float> &patron, int radio, double desde, double hasta) const
{
   Hallado h;
   double largo = static_cast<double>(patron.size()) / radio;
   // The cut runs past `hasta` by the length of the pattern, so one starting near the end of the
   // range is still whole.
   size_t a = Indice(desde), b = Indice(hasta + largo);
   if (b <= a)
      return h;
   std::vector<float> trozo(x_.begin() + static_cast<long>(a), x_.begin() + static_cast<long>(b));
   std::vector<float> senal = Remuestrear(trozo, radio_, radio);
   long inicios = static_cast<long>((hasta - desde) * radio);
   Hallazgo e = Localizar(senal, patron, 0, inicios);
   if (e.posicion < 0)
      return h;
   // Each index is divided by its own rate: `a` counts recording samples, the position found
   // counts samples at the pattern's rate. The sum starts from `a` rather than `desde`, since
   // Indice may have moved it.
   h.t = t0_ + static_cast<double>(a) / radio_ + static_cast<double>(e.posicion) / radio;
   h.correlacion = e.correlacion;
   return h;
}

float Aire::Pico(double desde, double hasta) const
{
   // Inside the class the plain name would find this method instead of the free function.
   return e2e::Pico(x_, Indice(desde), Indice(hasta));
}

double Aire::PrimerSonido(double desde, double hasta, float umbral) const
{
   for (size_t i = Indice(desde); i < Indice(hasta); i++)
      if (std::fabs(x_[i]) > umbral)
         return t0_ + static_cast<double>(i) / radio_;
   return -1;
}

double Aire::UltimoSonido(double desde, double hasta, float umbral) const
{
   // Counts down one above the sample tested, so the unsigned index cannot pass below zero; the
   // time returned is the end of the last loud sample, not its start.
   for (size_t i = Indice(hasta); i > Indice(desde); i--)
      if (std::fabs(x_[i - 1]) > umbral)
         return t0_ + static_cast<double>(i) / radio_;
   return -1;
}

// Splits `raw` into stretches copied from `entrada`, given as start in `entrada` and length. If
// `raw` holds its bytes 0-299 and then 500-699, none of them repeated, blocks of 100 give {0, 300}
// and {500, 200}. `bloque` must be above zero for the loops to advance.
std::vector<Trozo> Trozos(const std::vector<uint8_t> &raw, const std::vector<uint8_t> &entrada, size_t bloque)
{
   std::vector<Trozo> trozos;
   size_t pos = 0;
   auto Igual = [&](size_t enRaw, size_t enEntrada) {
      size_t n = std::min(bloque, raw.size() - enRaw);
      return enEntrada + n <= entrada.size() &&
             std::equal(raw.begin() + static_cast<long>(enRaw), raw.begin() + static_cast<long>(enRaw + n),
                        entrada.begin() + static_cast<long>(enEntrada));
   };
   while (pos < raw.size()) {
      size_t n = std::min(bloque, raw.size() - pos);
      // Takes the first place where the block occurs, so repeated material such as silence is
      // placed at its earliest copy.
      auto donde = std::search(entrada.begin(), entrada.end(), raw.begin() + static_cast<long>(pos),
                               raw.begin() + static_cast<long>(pos + n));
      // A block found nowhere ends the search; the lengths returned then add up to less than
      // `raw`.
      if (donde == entrada.end())
         break;
      size_t inicio = static_cast<size_t>(donde - entrada.begin());
      size_t largo = 0;
      // The first comparison repeats the match just found, so each stretch holds at least one
      // block, shorter only at the end of `raw`.
      while (pos + largo < raw.size() && Igual(pos + largo, inicio + largo))
         largo += std::min(bloque, raw.size() - pos - largo);
      trozos.push_back({static_cast<long>(inicio), static_cast<long>(largo)});
      pos += largo;
   }
   return trozos;
}

}  // namespace e2e
