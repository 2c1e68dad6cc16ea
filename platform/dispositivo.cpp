#include "platform/dispositivo.h"

#include <stdio.h>

#include <atomic>
#include <vector>

#include "platform/cola_captura.h"
#include "platform/formato_captura.h"
#include "platform/hilo.h"
#include "platform/mezcla.h"
#include "platform/reloj.h"
#include "platform/diario.h"

// A device that never makes us wait (a sink with no clock) would be fed as
// fast as the CPU allows; past these margins ahead of the wall clock since
// the device last made us wait, the threads pace themselves by the clock.
constexpr long long ADELANTO_SALIDA_NANOS = 1000000000LL;
constexpr long long ADELANTO_ENTRADA_NANOS = 500000000LL;
constexpr long long NANOS_REINTENTO = SEGUNDOS_REINTENTO * 1000000000LL;
// Longest the output thread rests while its device is closed and nothing
// sounds; with the device open, it rests until a voice starts, and this
// only bounds the sleep.
constexpr long long NANOS_REPOSO_SALIDA = 100000000LL;
constexpr long long NANOS_REPOSO_ABIERTA = 1000000000LL;

static const OperacionesSalida *opsSalida = NULL;
static int frecuenciaSalida = 0;
static int canalesSalida = 0;
static int bitsSalida = 0;
static int framesSalida = 0;
static pthread_t hiloSalida;
static bool salidaEnMarcha = false;
static std::atomic<bool> pararSalida(false);
static std::atomic<bool> suspenderSalida(false);
static std::atomic<bool> salidaCerrada(false);
static std::atomic<bool> salidaEnReposo(false);
static long long silencioAntesDeReposo = 0;  // frames

static const OperacionesEntrada *opsEntrada = NULL;
static int frecuenciaEntrada = 0;
static int bitsEntrada = 0;
static int estereoEntrada = 0;
static int tamBloqueEntrada = 0;
static bool entradaAbierta = false;
static pthread_t hiloEntrada;
static bool entradaEnMarcha = false;
static std::atomic<bool> pararEntrada(false);

static void AvisarPerdida(const char *nombre, const char *lado)
{
   fprintf(stderr, "%s%s: %s de sonido perdida; se reintenta cada %d s\n", PrefijoDiario(PRIORIDAD_AVISO), nombre, lado,
           SEGUNDOS_REINTENTO);
}

static void AvisarRecuperacion(const char *nombre, const char *lado)
{
   fprintf(stderr, "%s: %s de sonido recuperada\n", nombre, lado);
}

// The output's state within its thread.
struct EstadoSalida {
   bool abierto = true;
   bool perdido = false;
   struct timespec reintento;
   struct timespec base;    // the clock's anchor
   long long frames = 0;    // frames mixed since the anchor
   long long callados = 0;  // frames of silence mixed since a voice last sounded
};

static void Anclar(EstadoSalida *e)
{
   e->base = AhoraMonotono();
   e->frames = 0;
}

static void ReabrirSalida(EstadoSalida *e)
{
   if (e->perdido && DiferenciaNanos(e->reintento, AhoraMonotono()) < 0)
      return;
   if (opsSalida->abrir() == 0) {
      if (e->perdido)
         AvisarRecuperacion(opsSalida->nombre, "salida");
      e->abierto = true;
      e->perdido = false;
      Anclar(e);
      return;
   }
   if (!e->perdido)
      AvisarPerdida(opsSalida->nombre, "salida");
   e->perdido = true;
   e->reintento = SumarNanos(AhoraMonotono(), NANOS_REINTENTO);
}

static void EscribirPeriodo(EstadoSalida *e, const void *periodo)
{
   int resultado = opsSalida->escribir(periodo, framesSalida);
   if (resultado == DISPOSITIVO_PERDIDO) {
      opsSalida->cerrar();
      AvisarPerdida(opsSalida->nombre, "salida");
      e->abierto = false;
      e->perdido = true;
      e->reintento = SumarNanos(AhoraMonotono(), NANOS_REINTENTO);
      Anclar(e);
   } else if (resultado == DISPOSITIVO_ESPERO) {
      Anclar(e);
   }
}

// The device is closed and nothing sounds: nothing to mix or to write until
// a voice starts, the output may reopen or a lost device is due to be tried
// again.
static void DescansarSalida(EstadoSalida *e)
{
   struct timespec hasta = SumarNanos(AhoraMonotono(), NANOS_REPOSO_SALIDA);
   if (e->perdido && DiferenciaNanos(e->reintento, hasta) > 0)
      hasta = e->reintento;
   DormirMezclaHasta(hasta);
   Anclar(e);
}

// The device is open and has played nothing but silence for a while: it is
// stopped and the thread sleeps until a voice starts (or the output is
// suspended or stopped); then the device is made ready and the voice is
// mixed from the instant it started.
static void ReposarSalida(EstadoSalida *e)
{
   if (opsSalida->reposar != NULL)
      opsSalida->reposar(TRUE);
   salidaEnReposo.store(true);
   while (!pararSalida.load() && !suspenderSalida.load() && !VocesSonando())
      DormirMezclaHasta(SumarNanos(AhoraMonotono(), NANOS_REPOSO_ABIERTA));
   salidaEnReposo.store(false);
   if (opsSalida->reposar != NULL)
      opsSalida->reposar(FALSE);
   e->callados = 0;
   Anclar(e);
}

static void *BucleSalida(void *)
{
   std::vector<unsigned char> periodo((size_t)BytesPeriodo(canalesSalida, bitsSalida));
   EstadoSalida e;
   Anclar(&e);
   while (!pararSalida.load()) {
      if (suspenderSalida.load() && e.abierto) {
         opsSalida->cerrar();
         e.abierto = false;
         Anclar(&e);
      }
      salidaCerrada.store(!e.abierto);
      if (!e.abierto && !suspenderSalida.load())
         ReabrirSalida(&e);
      bool sonando = VocesSonando();
      if (!e.abierto && !sonando) {
         DescansarSalida(&e);
         continue;
      }
      if (!sonando && e.callados >= silencioAntesDeReposo) {
         ReposarSalida(&e);
         continue;
      }
      e.callados = sonando ? 0 : e.callados + framesSalida;
      MezclarPeriodo(periodo.data(), canalesSalida, bitsSalida);
      if (e.abierto)
         EscribirPeriodo(&e, periodo.data());
      e.frames += framesSalida;
      long long adelanto = e.abierto ? ADELANTO_SALIDA_NANOS : 0;
      DormirHasta(SumarNanos(e.base, NanosDeFrames(e.frames, frecuenciaSalida) - adelanto));
   }
   if (e.abierto)
      opsSalida->cerrar();
   return NULL;
}

int ArrancarSalida(const OperacionesSalida *ops, int frecuencia, int canales, int bits, int framesPeriodo)
{
   opsSalida = ops;
   frecuenciaSalida = frecuencia;
   canalesSalida = canales;
   bitsSalida = bits;
   framesSalida = framesPeriodo;
   silencioAntesDeReposo = NANOS_SILENCIO_ANTES_DE_REPOSO * frecuencia / 1000000000LL;
   pararSalida.store(false);
   suspenderSalida.store(false);
   salidaCerrada.store(false);
   if (CrearHilo(&hiloSalida, BucleSalida, "salida sonido") != 0)
      return -1;
   salidaEnMarcha = true;
   return 0;
}

void PararSalida()
{
   if (!salidaEnMarcha)
      return;
   pararSalida.store(true);
   DespertarMezcla();
   pthread_join(hiloSalida, NULL);
   salidaEnMarcha = false;
}

bool SalidaEnReposo()
{
   return salidaEnReposo.load();
}

void SuspenderSalida(int suspender)
{
   suspenderSalida.store(suspender != 0);
   DespertarMezcla();
   if (!suspender || !salidaEnMarcha)
      return;
   while (!salidaCerrada.load())
      DormirHasta(SumarNanos(AhoraMonotono(), 1000000));
}

// The capture's state within its thread.
struct EstadoEntrada {
   bool perdido = false;
   struct timespec reintento;
   struct timespec base;
   long long bloques = 0;  // blocks handed over since the anchor
};

static void AnclarEntrada(EstadoEntrada *e)
{
   e->base = AhoraMonotono();
   e->bloques = 0;
}

static long long NanosBloques(long long bloques)
{
   return NanosDeFrames(bloques * FramesBloqueCaptura(frecuenciaEntrada), frecuenciaEntrada);
}

static void PerderEntrada(EstadoEntrada *e)
{
   if (!e->perdido)
      AvisarPerdida(opsEntrada->nombre, "captura");
   e->perdido = true;
   e->reintento = SumarNanos(AhoraMonotono(), NANOS_REINTENTO);
   AnclarEntrada(e);
}

static void ReabrirEntrada(EstadoEntrada *e)
{
   if (DiferenciaNanos(e->reintento, AhoraMonotono()) < 0)
      return;
   if (opsEntrada->abrir(frecuenciaEntrada, bitsEntrada, estereoEntrada, NULL) == 0) {
      AvisarRecuperacion(opsEntrada->nombre, "captura");
      entradaAbierta = true;
      e->perdido = false;
      AnclarEntrada(e);
      return;
   }
   e->reintento = SumarNanos(AhoraMonotono(), NANOS_REINTENTO);
}

// One silent block at the block rate while the device is away.
static void EntregarSilencio(EstadoEntrada *e, unsigned char *bloque)
{
   DormirHasta(SumarNanos(e->base, NanosBloques(e->bloques + 1)));
   LlenarSilencio(bloque, tamBloqueEntrada, bitsEntrada);
   MeterBloqueCaptura(bloque);
   e->bloques++;
}

static void LeerBloque(EstadoEntrada *e, unsigned char *bloque)
{
   int resultado = opsEntrada->leer(bloque, FramesBloqueCaptura(frecuenciaEntrada));
   if (resultado == DISPOSITIVO_PERDIDO) {
      opsEntrada->cerrar();
      entradaAbierta = false;
      PerderEntrada(e);
      return;
   }
   if (resultado == DISPOSITIVO_ESPERO)
      AnclarEntrada(e);
   MeterBloqueCaptura(bloque);
   e->bloques++;
   DormirHasta(SumarNanos(e->base, NanosBloques(e->bloques) - ADELANTO_ENTRADA_NANOS));
}

static void *BucleEntrada(void *)
{
   std::vector<unsigned char> bloque((size_t)tamBloqueEntrada);
   EstadoEntrada e;
   AnclarEntrada(&e);
   if (!entradaAbierta)
      PerderEntrada(&e);
   while (!pararEntrada.load()) {
      if (!entradaAbierta)
         ReabrirEntrada(&e);
      if (entradaAbierta)
         LeerBloque(&e, bloque.data());
      else
         EntregarSilencio(&e, bloque.data());
   }
   if (entradaAbierta)
      opsEntrada->cerrar();
   entradaAbierta = false;
   return NULL;
}

int ArrancarEntrada(const OperacionesEntrada *ops, int frecuencia, int bits, int estereo, std::string *motivo)
{
   PararEntrada();
   opsEntrada = ops;
   frecuenciaEntrada = frecuencia;
   bitsEntrada = bits;
   estereoEntrada = estereo;
   tamBloqueEntrada = TamBloqueCaptura(frecuencia, bits, estereo);
   entradaAbierta = ops->abrir(frecuencia, bits, estereo, motivo) == 0;
   if (!entradaAbierta && motivo != NULL)
      return 0;
   PrepararColaCaptura(tamBloqueEntrada);
   pararEntrada.store(false);
   if (CrearHilo(&hiloEntrada, BucleEntrada, "captura sonido") != 0) {
      if (entradaAbierta)
         ops->cerrar();
      entradaAbierta = false;
      return 0;
   }
   entradaEnMarcha = true;
   return tamBloqueEntrada;
}

void PararEntrada()
{
   if (!entradaEnMarcha)
      return;
   pararEntrada.store(true);
   pthread_join(hiloEntrada, NULL);
   entradaEnMarcha = false;
   VaciarColaCaptura();
}
