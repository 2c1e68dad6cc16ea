// Cost of the tone squelch per block, as a fraction of the block's own
// duration (1/20 s): the decoder on each captured block, and the replay's
// filter on each recorded block.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <vector>

#include "comun/parametros.h"
#include "comun/parametros_ctcss.h"
#include "engine/captura.h"
#include "engine/detector_ctcss.h"
#include "engine/filtro_subtono.h"

namespace {

constexpr double DURACION_BLOQUE = 1.0 / 20;

void Frecuencias(benchmark::internal::Benchmark *b)
{
   for (int bits : {8, 16})
      for (int frecuencia : {4000, 8000, 11025, 22050, 44100})
         b->Args({bits, frecuencia});
}

std::vector<unsigned char> BloqueRuido(int tam)
{
   std::vector<unsigned char> bloque((size_t)tam);
   unsigned semilla = 3;
   for (unsigned char &b : bloque) {
      // The fixed seed gives every run the same bytes; the higher bits are taken because the low
      // bits of such a generator repeat in short cycles.
      semilla = semilla * 1103515245u + 12345u;
      b = (unsigned char)(semilla >> 16);
   }
   return bloque;
}

void Fraccion(benchmark::State &state)
{
   // kIsRate divides by the elapsed time and kInvert turns the result over: 1000 blocks (50 s of
   // sound) worked through in 0.5 s give 0.01.
   state.counters["fraccion"] = benchmark::Counter((double)state.iterations() * DURACION_BLOQUE,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DetectorCtcss(benchmark::State &state)
{
   // Bytes per sample, 1 or 2: at 16 bits and 11025 Hz a block has 551 samples, 1102 bytes.
   int paso = (int)state.range(0) / 8;
   int muestras = (int)state.range(1) / 20;
   std::vector<unsigned char> bloque = BloqueRuido(muestras * paso);
   DetectorCtcss d;
   PrepararDetectorCtcss(&d, 1655, (int)state.range(1));
   for (auto _ : state) {
      AlimentarDetectorCtcss(&d, bloque.data(), muestras, paso);
      benchmark::DoNotOptimize(d.abierto);
   }
   Fraccion(state);
}
BENCHMARK(BM_DetectorCtcss)->Apply(Frecuencias);

void BM_FiltroSubtono(benchmark::State &state)
{
   // The filter calls take no format or tone, which go in through globals: set after the reset, so
   // it cannot undo them, and before the filter starts.
   RestablecerParametros();
   bitsSample = (int)state.range(0);
   radioSample = (int)state.range(1);
   ctcssDecimas = 1655;
   std::vector<unsigned char> bloque = BloqueRuido(radioSample / 20 * (bitsSample / 8));
   EmpezarFiltroSubtono();
   for (auto _ : state) {
      FiltrarSubtono(bloque.data(), (int)bloque.size());
      benchmark::DoNotOptimize(bloque.data());
   }
   // This global outlives the run, so the tone is cleared for whatever runs next in the process.
   ctcssDecimas = 0;
   Fraccion(state);
}
BENCHMARK(BM_FiltroSubtono)->Apply(Frecuencias);

}  // namespace
