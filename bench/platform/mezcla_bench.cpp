// Cost of the mixing thread's work per second of audio: the library's
// stereo mix of the playing voices plus our downmix to the device format.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/controladores.h"
#include "platform/mezcla.h"

namespace {

constexpr int PERIODOS_POR_SEGUNDO = 100;

void MezclarUnSegundo(benchmark::State &estado)
{
   static bool iniciado = IniciarSistemaSinPantalla() == 0;
   if (!iniciado) {
      estado.SkipWithError("no se pudo iniciar la biblioteca");
      return;
   }
   int frecuencia = (int)estado.range(0);
   int voces = (int)estado.range(1);
   int canales = (int)estado.range(2);
   int disponibles = 8;
   int framesPeriodo = frecuencia / PERIODOS_POR_SEGUNDO;
   if (IniciarMezcla(frecuencia, framesPeriodo, &disponibles) != 0) {
      estado.SkipWithError("mezclador");
      return;
   }
   SAMPLE *muestra = create_sample(8, FALSE, 11025, 11025 * 60);
   for (unsigned long i = 0; i < muestra->len; i++)
      ((unsigned char *)muestra->data)[i] = (unsigned char)(i * 37);
   for (int v = 0; v < voces; v++) {
      // As allocate_voice leaves a physical voice before the driver sees it.
      _phys_voice[v].vol = 200 << 12;
      _phys_voice[v].pan = 128 << 12;
      _phys_voice[v].freq = muestra->freq << 12;
      _phys_voice[v].playmode = PLAYMODE_LOOP;
      _mixer_init_voice(v, muestra);
      _mixer_set_volume(v, 200);
      _mixer_start_voice(v);
   }
   std::vector<unsigned char> periodo((size_t)BytesPeriodo(canales, 16));
   for (auto _ : estado)
      for (int p = 0; p < PERIODOS_POR_SEGUNDO; p++) {
         MezclarPeriodo(periodo.data(), canales, 16);
         benchmark::DoNotOptimize(periodo.data());
      }
   for (int v = 0; v < voces; v++)
      _mixer_release_voice(v);
   CerrarMezcla();
   destroy_sample(muestra);
   estado.SetLabel("por segundo de audio");
}

// {output rate, voices playing, output channels}
BENCHMARK(MezclarUnSegundo)
   ->Args({22050, 1, 1})
   ->Args({22050, 4, 1})
   ->Args({44100, 1, 2})
   ->Args({44100, 4, 2})
   ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
