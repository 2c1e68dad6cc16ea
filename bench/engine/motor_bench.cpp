// Cost of the engine's per-block work as a fraction of the block's own
// duration: "fraccion" 0.01 means the work takes 1% of the time the capture
// needs to fill the block. Blocks are 1/20 s, mono, 8 or 16 bits.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "engine/buffers.h"
#include "engine/captura.h"
#include "comun/segundos.h"
#include "engine/ciclo.h"
#include "engine/registro.h"
#include "comun/parametros.h"
#include "tests/support/sistema_prueba.h"

namespace {

constexpr double DURACION_BLOQUE = 1.0 / 20;

// A block of captured noise of the given size.
std::vector<unsigned char> BloqueRuido(int tam, unsigned semilla)
{
   std::vector<unsigned char> bloque(tam);
   for (int i = 0; i < tam; i++) {
      semilla = semilla * 1103515245u + 12345u;
      bloque[i] = (unsigned char)(semilla >> 16);
   }
   return bloque;
}

void Fraccion(benchmark::State &state)
{
   state.counters["fraccion"] = benchmark::Counter((double)state.iterations() * DURACION_BLOQUE,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

int TamBloque(int bits, int frecuencia)
{
   return frecuencia / 20 * (bits / 8);
}

void Frecuencias(benchmark::internal::Benchmark *b)
{
   for (int bits : {8, 16})
      for (int frecuencia : {4000, 8000, 11025, 22050, 44100})
         b->Args({bits, frecuencia});
}

void BM_NivelBloque(benchmark::State &state)
{
   bitsSample = (int)state.range(0);
   tamBuffer = TamBloque(bitsSample, (int)state.range(1));
   std::vector<unsigned char> bloque = BloqueRuido(tamBuffer, 1);
   bufferSonido = bloque.data();
   for (auto _ : state) {
      CalcularMedia();
      benchmark::DoNotOptimize(media);
   }
   bufferSonido = NULL;
   Fraccion(state);
}
BENCHMARK(BM_NivelBloque)->Apply(Frecuencias);

// A capture that always has the same block ready.

std::vector<unsigned char> bloqueListo;

int Detectar(int)
{
   return TRUE;
}

int Iniciar(int, int)
{
   return 0;
}

void Salir(int)
{
}

int FrecuenciasCaptura(int, int)
{
   return 44100;
}

int ParametrosCaptura(int, int, int)
{
   return 2;
}

int Fuente(int)
{
   return 0;
}

int Empezar(int, int, int)
{
   return (int)bloqueListo.size();
}

void Parar()
{
}

int Leer(void *destino)
{
   memcpy(destino, bloqueListo.data(), bloqueListo.size());
   return 1;
}

constexpr int ID_BANCO = AL_ID('B', 'A', 'N', 'C');
DIGI_DRIVER controlador;

void IniciarLibreria()
{
   static bool iniciada = false;
   if (iniciada)
      return;
   iniciada = true;
   controlador.id = ID_BANCO;
   controlador.name = controlador.desc = controlador.ascii_name = "Banco";
   controlador.detect = Detectar;
   controlador.init = Iniciar;
   controlador.exit = Salir;
   controlador.rec_cap_bits = 8 | 16;
   controlador.rec_cap_rate = FrecuenciasCaptura;
   controlador.rec_cap_parm = ParametrosCaptura;
   controlador.rec_source = Fuente;
   controlador.rec_start = Empezar;
   controlador.rec_stop = Parar;
   controlador.rec_read = Leer;
   if (InstalarSistemaPrueba(&controlador) != 0 || install_sound(ID_BANCO, MIDI_NONE, NULL) != 0 ||
       install_sound_input(ID_BANCO, MIDI_NONE) != 0)
      abort();
}

// One pass while a station is on the air in repeater mode: read, level,
// state step, recording and raw recording (to /dev/null), beacon check.
// The effect frame is the display's own cost and is left out.
void BM_PasoRecepcion(benchmark::State &state)
{
   IniciarLibreria();
   RestablecerParametros();
   bitsSample = (int)state.range(0);
   radioSample = (int)state.range(1);
   parametroRepe = TRUE;
   parametroLogRAW = TRUE;
   parametroTxTope = 1000;
   parametroUmbralRX = 10;
   CopiarParametrosMotor();
   tamBuffer = TamBloque(bitsSample, radioSample);
   bloqueListo = BloqueRuido(tamBuffer, 7);
   std::vector<unsigned char> captura((size_t)tamBuffer * bitsSample, 0x80);
   bufferSonido = captura.data();
   if (!CrearSonidoRepe())
      abort();
   InicializaArrayBuffer(tamBuffer);
   fichero = open("/dev/null", O_WRONLY);
   segundos = 0;
   PrepararCiclo();

   for (auto _ : state) {
      PasoCiclo();
      if (contBufferRepe > radioSample * bitsSample)
         contBufferRepe = tamBuffer;
   }

   close(fichero);
   fichero = -1;
   EliminaArrayBuffer();
   DestruirSonidoRepe();
   bufferSonido = NULL;
   Fraccion(state);
}
BENCHMARK(BM_PasoRecepcion)->Apply(Frecuencias);

}  // namespace

BENCHMARK_MAIN();
