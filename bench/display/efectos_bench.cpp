// Composing one meter frame per effect, against the time one audio block
// lasts. The retrace wait and the copy to the screen are left out: they
// depend on the display, not on the effect.
//
// "parte_del_bloque" is the share of one block's duration (50 ms) that
// composing its frame takes; it has to stay far below 1. The library prints
// it with a time suffix: "39u" is 39 millionths of the block.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <allegro.h>
#include <benchmark/benchmark.h>

#include "display/efectos.h"
#include "display/tablero.h"

// A 50 ms block of a 1 kHz tone, 8-bit or 16-bit folded (each byte a
// sample's high byte).
static std::vector<unsigned char> BloqueTono(int radio, int bits)
{
   int muestras = radio / 20;
   int bytesMuestra = bits / 8;
   std::vector<unsigned char> bloque(muestras * bytesMuestra);
   for (int i = 0; i < muestras; i++) {
      int alto = 128 + (int)(100 * sin(2 * M_PI * 1000 * i / radio));
      for (int k = 0; k < bytesMuestra; k++)
         bloque[i * bytesMuestra + k] = alto;
   }
   return bloque;
}

static void BM_ComponerPlugin(benchmark::State &state)
{
   int efecto = state.range(0);
   int radio = state.range(1);
   int bits = state.range(2);
   std::vector<unsigned char> bloque = BloqueTono(radio, bits);
   BITMAP *cuadro = create_bitmap_ex(8, 320, 94);
   capturaPantalla = create_bitmap_ex(8, 320, 94);
   for (int y = 0; y < 94; y++)
      for (int x = 0; x < 320; x++)
         putpixel(capturaPantalla, x, y, (x + 3 * y) & 255);

   for (auto _ : state) {
      ComponerPlugin(efecto, bloque.data(), bloque.size(), cuadro);
      benchmark::ClobberMemory();
   }

   const double duracionBloque = 0.050;
   state.counters["parte_del_bloque"] = benchmark::Counter(state.iterations() * duracionBloque,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   destroy_bitmap(capturaPantalla);
   capturaPantalla = NULL;
   destroy_bitmap(cuadro);
}

static void Argumentos(benchmark::internal::Benchmark *b)
{
   for (int efecto = 1; efecto <= 8; efecto++) {
      b->Args({efecto, 11025, 8});
      b->Args({efecto, 44100, 16});
   }
   b->ArgNames({"efecto", "hz", "bits"});
}

BENCHMARK(BM_ComponerPlugin)->Apply(Argumentos);

int main(int argc, char **argv)
{
   install_allegro(SYSTEM_NONE, &errno, atexit);
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   return 0;
}
