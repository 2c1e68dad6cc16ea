#include "shell/recarga_estacion.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "comun/guardian.h"
#include "comun/llave_transmisor.h"
#include "comun/senales.h"
#include "comun/suelta_final.h"
#include "comun/supervision.h"
#include "display/consola.h"
#include "engine/ciclo.h"
#include "platform/diario.h"
#include "shell/leer_estacion.h"

static const char *ficheroRecarga = NULL;
static Estacion estacionBase;
static Estacion estacionEnMarcha;
// A file read and checked, waiting for a quiet moment.
static Estacion estacionPendiente;
static int hayPendiente = FALSE;
// systemd has heard "RELOADING=1" and not yet "READY=1".
static int recargando = FALSE;

// What the cycle reads as it goes: nothing to build again for them.
static const char *const opcionesRecargables[] = {
   "puerto_tx", "umbral_rx", "tx_tope", "sancion_tx", "umbral_tx_off",
   "tx_rx",     "log_txt",   "log_raw", "espera_ptt", "tiempo_baliza",
};

static const int propiasRecargables[] = {
   PROPIA_DISPOSITIVO_COM1,
   PROPIA_DISPOSITIVO_COM2,
   PROPIA_DISPOSITIVO_COM3,
   PROPIA_DISPOSITIVO_COM4,
   PROPIA_LINEA_PTT,
   PROPIA_PTT_INVERTIDO,
   PROPIA_DISPOSITIVO_CM108,
   PROPIA_GPIO_CM108,
   PROPIA_HISTORIAL_MAX_MB,
   PROPIA_ROTACION,
   PROPIA_COS,
   PROPIA_COS_INVERTIDO,
   PROPIA_PIN_CONTROL,
};

int ClaveRecargable(const char *clave)
{
   for (const char *opcion : opcionesRecargables)
      if (strcmp(clave, opcion) == 0)
         return TRUE;
   for (int propia : propiasRecargables)
      if (strcmp(clave, clavesPropias[propia]) == 0)
         return TRUE;
   return FALSE;
}

void PrepararRecarga(const char *fichero, const Estacion *base, const Estacion *enMarcha)
{
   ficheroRecarga = fichero;
   estacionBase = *base;
   estacionEnMarcha = *enMarcha;
   hayPendiente = FALSE;
   recargando = FALSE;
   trasPaso = AtenderRecarga;
}

static void Nombrar(const char *clave, std::string *claves)
{
   if (!claves->empty())
      *claves += ", ";
   *claves += clave;
}

// A setting the run cannot change: its running value stays in the new
// station, and its key goes into `claves` when the file changed it.
static void ConservarNumero(const char *clave, int *nuevo, int enMarcha, std::string *claves)
{
   if (*nuevo == enMarcha)
      return;
   *nuevo = enMarcha;
   Nombrar(clave, claves);
}

// Both `largo` bytes long.
static void ConservarTexto(const char *clave, char *nuevo, const char *enMarcha, size_t largo, std::string *claves)
{
   if (strcmp(nuevo, enMarcha) == 0)
      return;
   memcpy(nuevo, enMarcha, largo);
   Nombrar(clave, claves);
}

// The screen, the sound device and its format, the repeater's recording,
// the beacon's voice, the effect's pictures, the identification's and the
// tones' sounds, the status file: made at the start, kept until the next.
static void ConservarFijas(Estacion *nueva, std::string *claves)
{
   const Estacion *e = &estacionEnMarcha;
   for (int i = 0; i < OPCIONES_DIALOGOS; i++)
      if (!ClaveRecargable(opcionesDialogos[i].clave))
         ConservarNumero(opcionesDialogos[i].clave, &nueva->seleccion[i], e->seleccion[i], claves);
   ConservarNumero(clavesPropias[PROPIA_PANTALLA], &nueva->pantalla, e->pantalla, claves);
   ConservarTexto(clavesPropias[PROPIA_INDICATIVO], nueva->indicativo, e->indicativo, sizeof nueva->indicativo, claves);
   ConservarNumero(clavesPropias[PROPIA_IDENTIFICACION], &nueva->modoIdentificacion, e->modoIdentificacion, claves);
   ConservarTexto(clavesPropias[PROPIA_VOZ_IDENTIFICACION], nueva->vozIdentificacion, e->vozIdentificacion,
                  sizeof nueva->vozIdentificacion, claves);
   ConservarNumero(clavesPropias[PROPIA_INTERVALO_IDENTIFICACION], &nueva->minutosIdentificacion,
                   e->minutosIdentificacion, claves);
   ConservarNumero(clavesPropias[PROPIA_SILENCIO_IDENTIFICACION], &nueva->silencioIdentificacion,
                   e->silencioIdentificacion, claves);
   ConservarNumero(clavesPropias[PROPIA_CW_PPM], &nueva->cwPpm, e->cwPpm, claves);
   ConservarNumero(clavesPropias[PROPIA_CW_TONO_HZ], &nueva->cwTonoHz, e->cwTonoHz, claves);
   ConservarNumero(clavesPropias[PROPIA_TONO_CORTESIA], &nueva->tonoCortesia, e->tonoCortesia, claves);
   ConservarNumero(clavesPropias[PROPIA_CTCSS_HZ], &nueva->ctcssDecimas, e->ctcssDecimas, claves);
   ConservarNumero(clavesPropias[PROPIA_CTCSS_TX_HZ], &nueva->ctcssTxDecimas, e->ctcssTxDecimas, claves);
   ConservarNumero(clavesPropias[PROPIA_CTCSS_TX_NIVEL], &nueva->ctcssTxNivel, e->ctcssTxNivel, claves);
   ConservarTexto(clavesPropias[PROPIA_FICHERO_ESTADO], nueva->ficheroEstado, e->ficheroEstado,
                  sizeof nueva->ficheroEstado, claves);
}

// The PTT device in use as the keying opens it: its kind (PUERTO TX), its
// path, the line or the pin, and whether it keys low.
struct LlaveElegida {
   int puerto;
   char dispositivo[LARGO_DISPOSITIVO];
   int linea;
   int invertida;
};

static LlaveElegida LlaveEnUso()
{
   LlaveElegida llave = {};
   llave.puerto = puerto_com;
   if (puerto_com >= 1 && puerto_com <= 4) {
      snprintf(llave.dispositivo, sizeof llave.dispositivo, "%s", dispositivoCom[puerto_com - 1]);
      llave.linea = lineaPtt;
      llave.invertida = pttInvertido;
   } else if (puerto_com == PUERTO_CM108) {
      snprintf(llave.dispositivo, sizeof llave.dispositivo, "%s", dispositivoCm108);
      llave.linea = gpioCm108;
      llave.invertida = pttInvertido;
   } else {
      snprintf(llave.dispositivo, sizeof llave.dispositivo, "VOX");
   }
   return llave;
}

static int MismaLlave(const LlaveElegida &a, const LlaveElegida &b)
{
   return a.puerto == b.puerto && strcmp(a.dispositivo, b.dispositivo) == 0 && a.linea == b.linea &&
          a.invertida == b.invertida;
}

// At a quiet moment the transmitter is released: the old device is closed
// and the new one opened and released as at the start. A device where VOX
// was gets the transmitter watchdog and the release at a signal's end that
// the start gives one; one that becomes VOX leaves them with nothing to do.
static void CambiarLlave(int puertoAntes)
{
   CerrarLlave();
   AbrirLlave();
   Llavear(FALSE);
   if (puertoAntes == PUERTO_VOX && puerto_com != PUERTO_VOX) {
      IniciarGuardian(SoltarLlaveVencida, SoltarParaParada, ReanudarTrasParada);
      InstalarSueltaFinal(SoltarAlTerminar);
   }
}

// "PTT ahora: /dev/ttyS0 DTR" ("... RTS invertido", "... /dev/hidraw0 GPIO 3",
// "PTT ahora: VOX").
static void LineaLlave(const LlaveElegida &llave)
{
   char linea[LARGO_DISPOSITIVO + 64];
   const char *invertida = llave.invertida ? " invertido" : "";
   if (llave.puerto == PUERTO_VOX)
      snprintf(linea, sizeof linea, "PTT ahora: VOX");
   else if (llave.puerto == PUERTO_CM108)
      snprintf(linea, sizeof linea, "PTT ahora: %s GPIO %d%s", llave.dispositivo, llave.linea, invertida);
   else
      snprintf(linea, sizeof linea, "PTT ahora: %s %s%s", llave.dispositivo, valoresLineaPtt[llave.linea], invertida);
   EscribirLineaConsola(linea);
}

// `antes`, the station file's path and `despues`, whatever their length.
static void LineaRecarga(const char *antes, const char *despues)
{
   EscribirLineaConsola((std::string(antes) + ficheroRecarga + despues).c_str());
}

static void AplicarPendiente()
{
   Estacion nueva = estacionPendiente;
   std::string fijas;
   ConservarFijas(&nueva, &fijas);
   LlaveElegida antes = LlaveEnUso();
   AplicarEstacion(&nueva);
   // As the start has it: never the title screen.
   parametroPortada = FALSE;
   CopiarParametrosMotor();
   LlaveElegida despues = LlaveEnUso();
   int llaveCambiada = !MismaLlave(antes, despues);
   if (llaveCambiada)
      CambiarLlave(antes.puerto);
   estacionEnMarcha = nueva;
   LineaRecarga("recargado ", "");
   if (llaveCambiada)
      LineaLlave(despues);
   if (!fijas.empty())
      EscribirLineaConsola(("se aplica al reiniciar: " + fijas).c_str());
}

// The file read again from what a key left out takes; FALSE, with the
// start's message on stderr, when it does not read.
static int LeerDeNuevo()
{
   char error[LARGO_ERROR_ESTACION];
   Estacion leida = estacionBase;
   if (!LeerEstacion(ficheroRecarga, &leida, error, sizeof error)) {
      fprintf(stderr, "%s%s\n", PrefijoDiario(PRIORIDAD_ERROR), error);
      return FALSE;
   }
   estacionPendiente = leida;
   return TRUE;
}

void AtenderRecarga(int quieto)
{
   if (recargaPedida) {
      recargaPedida = 0;
      recargando = TRUE;
      ServicioRecargando();
      hayPendiente = LeerDeNuevo();
      if (!hayPendiente)
         LineaRecarga("recarga de ", " rechazada: sigue la configuracion de antes");
      else if (!quieto)
         LineaRecarga("recarga de ", " en espera: se aplica al acabar la llamada");
   }
   if (hayPendiente && quieto) {
      AplicarPendiente();
      hayPendiente = FALSE;
   }
   if (recargando && !hayPendiente) {
      recargando = FALSE;
      ServicioListo();
   }
}
