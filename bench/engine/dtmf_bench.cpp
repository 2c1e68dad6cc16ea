// Cost of the DTMF decoder per captured block, as a fraction of the block's
// own duration (1/20 s), on white noise (every window measured in full).
#include <benchmark/benchmark.h>
#include <vector>

#include "engine/decodificador_dtmf.h"

namespace {

constexpr double DURACION_BLOQUE = 1.0 / 20;

void BM_DecodificadorDtmf(benchmark::State &state)
{
   int paso = (int)state.range(0) / 8;
   int frecuencia = (int)state.range(1);
   int muestras = frecuencia / 20;
   std::vector<unsigned char> bloque((size_t)(muestras * paso));
   unsigned semilla = 5;
   for (unsigned char &b : bloque) {
      semilla = semilla * 1103515245u + 12345u;
      b = (unsigned char)(semilla >> 16);
   }
   DecodificadorDtmf d;
   PrepararDecodificadorDtmf(&d, frecuencia);
   for (auto _ : state)
      benchmark::DoNotOptimize(AlimentarDecodificadorDtmf(&d, bloque.data(), muestras, paso));
   state.counters["fraccion"] = benchmark::Counter((double)state.iterations() * DURACION_BLOQUE,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodificadorDtmf)->ArgsProduct({{8, 16}, {4000, 8000, 11025, 22050, 44100}});

}  // namespace
