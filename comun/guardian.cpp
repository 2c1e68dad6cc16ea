#include "comun/guardian.h"

#include <allegro.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "comun/parada.h"
#include "comun/supervision.h"
#include "platform/despertador.h"
#include "platform/diario.h"
#include "platform/hilo.h"
#include "platform/reloj.h"

constexpr const char *PREFIJO_AVISO = "Vigilante de transmision: ";
// Room for what a release did: the line, the device's path (up to
// LARGO_DISPOSITIVO) and the words around them.
constexpr size_t LARGO_HECHO = 320;

// Everything below is under cerrojoGuardian. The keying's owner takes it
// inside its own lock; the watchdog never takes the keying's lock while it
// holds this one.
static pthread_mutex_t cerrojoGuardian = PTHREAD_MUTEX_INITIALIZER;
// The transmitter keyed at the main thread's request.
static int armado = FALSE;
// MilisegundosMonotonos() of the latest heartbeat, and its step.
static long long ultimoLatido = 0;
static const char *pasoActual = "arranque";
// The operator has been told of the present stall; the main thread has not
// come back yet.
static int avisado = FALSE;
// After a refused release, the next try is not due before this time.
static long long proximoIntento = 0;
static int terminarHilo = FALSE;

static int despertadorGuardian = -1;
static pthread_t hiloGuardian;
static int hiloEnMarcha = FALSE;
static SoltarLlave soltarGuardian = NULL;
static SoltarLlave soltarParadaGuardian = NULL;
static ReanudarLlave reanudarGuardian = NULL;

// The wall-clock time as the operator reads it, "hh:mm:ss".
static void HoraLocal(char *hora, size_t largo)
{
   time_t ahora = time(NULL);
   struct tm partes;
   localtime_r(&ahora, &partes);
   strftime(hora, largo, "%H:%M:%S", &partes);
}

// `prioridad`: the journal's prefix of a failure (PrefijoDiario), or "".
static void Avisar(const char *prioridad, const char *texto)
{
   char hora[16];
   HoraLocal(hora, sizeof hora);
   fprintf(stderr, "%s%s%s %s\n", prioridad, PREFIJO_AVISO, hora, texto);
   fflush(stderr);
}

// From the main thread, back after a stall the operator was told of.
static void AvisarVuelta(long long parado, int liberado)
{
   char texto[160];
   snprintf(texto, sizeof texto, "el programa responde de nuevo tras %lld s%s", parado / 1000,
            liberado ? "; el transmisor sigue liberado" : "");
   Avisar("", texto);
}

void Latido(const char *paso)
{
   long long ahora = MilisegundosMonotonos();
   pthread_mutex_lock(&cerrojoGuardian);
   long long parado = ahora - ultimoLatido;
   int volvio = avisado;
   int liberado = !armado;
   ultimoLatido = ahora;
   pasoActual = paso;
   avisado = FALSE;
   pthread_mutex_unlock(&cerrojoGuardian);
   LatidoServicio(ahora);
   if (volvio)
      AvisarVuelta(parado, liberado);
}

void GuardianLlave(int levantado)
{
   pthread_mutex_lock(&cerrojoGuardian);
   armado = levantado;
   if (levantado) {
      ultimoLatido = MilisegundosMonotonos();
      proximoIntento = 0;
   }
   pthread_mutex_unlock(&cerrojoGuardian);
   if (levantado && despertadorGuardian != -1)
      Despertar(despertadorGuardian);
}

// Under cerrojoGuardian: milliseconds until the watchdog must act at
// `ahora` (0: now), or -1 when the transmitter is released.
static long long FaltaParaActuar(long long ahora)
{
   if (!armado)
      return -1;
   long long vence = ultimoLatido + MS_LIMITE_GUARDIAN;
   if (proximoIntento > vence)
      vence = proximoIntento;
   return (vence > ahora) ? vence - ahora : 0;
}

int GuardianVencido()
{
   long long ahora = MilisegundosMonotonos();
   pthread_mutex_lock(&cerrojoGuardian);
   int vencido = armado && ahora - ultimoLatido >= MS_LIMITE_GUARDIAN;
   pthread_mutex_unlock(&cerrojoGuardian);
   return vencido;
}

// What the operator is told when the watchdog acts: the first time in a
// stall with how long and after which step, a later successful try alone.
static void AvisarDisparo(int resultado, int primero, long long parado, const char *paso, const char *hecho)
{
   char resumen[LARGO_HECHO + 32];
   snprintf(resumen, sizeof resumen, "%s%s", hecho,
            (resultado == GUARDIAN_SOLTADO) ? "" : ", se reintenta cada segundo");
   if (!primero) {
      Avisar(PrefijoDiario(PRIORIDAD_AVISO), resumen);
      return;
   }
   char texto[LARGO_HECHO + 192];
   snprintf(texto, sizeof texto,
            "el programa no responde desde hace %lld s con el transmisor en el aire (ultimo paso: %s): %s",
            parado / 1000, paso, resumen);
   Avisar(PrefijoDiario(PRIORIDAD_AVISO), texto);
}

// Under cerrojoGuardian, after `soltar` ran at `ahora`: a refused release
// is tried again later. TRUE when the operator must be told now, and
// whether this is the first word of the stall.
static int AnotarDisparo(int resultado, long long ahora, int *primero)
{
   *primero = !avisado;
   if (resultado == GUARDIAN_FALLO) {
      proximoIntento = ahora + MS_REINTENTO_GUARDIAN;
      avisado = TRUE;
      return *primero;
   }
   if (resultado == GUARDIAN_SOLTADO) {
      avisado = TRUE;
      return TRUE;
   }
   return FALSE;
}

long long RevisarGuardian(SoltarLlave soltar)
{
   long long ahora = MilisegundosMonotonos();
   pthread_mutex_lock(&cerrojoGuardian);
   long long falta = FaltaParaActuar(ahora);
   long long parado = ahora - ultimoLatido;
   const char *paso = pasoActual;
   pthread_mutex_unlock(&cerrojoGuardian);
   if (falta != 0)
      return falta;

   char hecho[LARGO_HECHO] = "";
   int resultado = soltar(hecho, sizeof hecho);
   int primero;
   pthread_mutex_lock(&cerrojoGuardian);
   int decir = AnotarDisparo(resultado, ahora, &primero);
   falta = FaltaParaActuar(ahora);
   pthread_mutex_unlock(&cerrojoGuardian);
   if (decir)
      AvisarDisparo(resultado, primero, parado, paso, hecho);
   return falta;
}

void AtenderParada(int senal, SoltarLlave soltar, ReanudarLlave reanudar)
{
   char hecho[LARGO_HECHO] = "";
   int soltado = soltar(hecho, sizeof hecho) == GUARDIAN_SOLTADO;
   char texto[LARGO_HECHO + 96];
   snprintf(texto, sizeof texto, "parada pedida (%s): %s%s", NombreParada(senal), hecho,
            soltado ? "" : "; se detiene igualmente");
   Avisar("", texto);
   long long antes = MilisegundosMonotonos();
   DetenerProceso(senal);
   long long parado = MilisegundosMonotonos() - antes;
   // Requests that came before the continue are done with (a job that
   // writes on its terminal from the background asks again at every try).
   TomarParadaPedida();
   reanudar();
   snprintf(texto, sizeof texto, "el programa sigue tras una parada de %lld s%s", parado / 1000,
            soltado ? "; el transmisor sigue liberado" : "");
   Avisar("", texto);
}

static int HiloTermina()
{
   pthread_mutex_lock(&cerrojoGuardian);
   int termina = terminarHilo;
   pthread_mutex_unlock(&cerrojoGuardian);
   return termina;
}

// Sleeps until a look is due, or a keying, a stop request or the end wakes
// it.
static void *BucleGuardian(void *)
{
   while (!HiloTermina()) {
      int senal = TomarParadaPedida();
      if (senal != 0)
         AtenderParada(senal, soltarParadaGuardian, reanudarGuardian);
      long long falta = RevisarGuardian(soltarGuardian);
      int espera = (falta < 0 || falta > INT_MAX) ? -1 : (int)falta;
      DormirHastaDespertar(despertadorGuardian, espera);
   }
   return NULL;
}

int IniciarGuardian(SoltarLlave soltar, SoltarLlave soltarParada, ReanudarLlave reanudar)
{
   despertadorGuardian = CrearDespertador();
   if (despertadorGuardian == -1) {
      fprintf(stderr, "%s%sno se puede poner en marcha: %s\n", PrefijoDiario(PRIORIDAD_AVISO), PREFIJO_AVISO,
              strerror(errno));
      return FALSE;
   }
   soltarGuardian = soltar;
   soltarParadaGuardian = soltarParada;
   reanudarGuardian = reanudar;
   terminarHilo = FALSE;
   int error = CrearHilo(&hiloGuardian, BucleGuardian, "vigilante");
   if (error != 0) {
      fprintf(stderr, "%s%sno se puede poner en marcha: %s\n", PrefijoDiario(PRIORIDAD_AVISO), PREFIJO_AVISO,
              strerror(error));
      close(despertadorGuardian);
      despertadorGuardian = -1;
      return FALSE;
   }
   hiloEnMarcha = TRUE;
   InstalarParada(despertadorGuardian);
   return TRUE;
}

void TerminarGuardian()
{
   if (!hiloEnMarcha)
      return;
   QuitarParada();
   Latido("apagado");
   pthread_mutex_lock(&cerrojoGuardian);
   terminarHilo = TRUE;
   pthread_mutex_unlock(&cerrojoGuardian);
   Despertar(despertadorGuardian);
   pthread_join(hiloGuardian, NULL);
   hiloEnMarcha = FALSE;
   close(despertadorGuardian);
   despertadorGuardian = -1;
}
