#include "engine/ciclo.h"

#include <allegro.h>

#include "display/efectos.h"
#include "display/tablero.h"
#include "comun/salidas_estado.h"
#include "engine/buffers.h"
#include "engine/captura.h"
#include "engine/control_remoto.h"
#include "engine/detectores.h"
#include "engine/espera.h"
#include "engine/estado_estacion.h"
#include "engine/identificacion.h"
#include "comun/llave_transmisor.h"
#include "engine/registro.h"
#include "engine/reproduccion.h"
#include "engine/subtono.h"
#include "engine/tono_ctcss_tx.h"
#include "engine/rotacion.h"
#include "platform/cola_captura.h"
#include "platform/despertador.h"
#include "comun/guardian.h"
#include "comun/parametros.h"
#include "comun/segundos.h"
#include "comun/senales.h"
#include "comun/supervision.h"

int segTX;
int segAntes;
int segDespues;
int segBaliza;

int umbral;
int segTope;
int segSancion;
int segSilencio;
int segFinTX;

// Reception states.
constexpr int RECIBIENDO = 0;
constexpr int ESCUCHANDO = 1;

// States of the repeater step.
constexpr int REPE_PEDIDA = 0;
constexpr int REPE_GRABANDO = 1;
constexpr int REPE_TERMINADA = 2;
constexpr int REPE_INACTIVO = 3;

// When the PTT device was last looked for (ComprobarPtt).
static int segPtt;

int estado = ESCUCHANDO;
int sancionTope = FALSE;
int finTX = FALSE;
int grabarFicheroSonido = FALSE;
int estadoRepe = REPE_INACTIVO;
int numeroIncidencias = 0;
void (*trasPaso)(int quieto) = NULL;

// From the library's timer thread. The wake-up lets a pass that sleeps for
// want of a block check the beacon's time as soon as the counter moves.
void inc_segundos()
{
   segundos = segundos + 1;
   Despertar(despertadorCiclo);
}

void CopiarParametrosMotor()
{
   umbral = parametroUmbralRX;
   segSancion = parametroSancionTxTope;
   segSilencio = parametroTxOff;
   segFinTX = parametroTXRX;
   segTope = parametroTxTope;
}

void PrepararCiclo()
{
   segPtt = segBaliza = segDespues = segAntes = segTX = segundos;
   estado = ESCUCHANDO;
   grabarFicheroSonido = FALSE;
   sancionTope = FALSE;
   finTX = FALSE;
   estadoRepe = REPE_INACTIVO;
   PrepararIdentificacion(segundos);
   RegistrarDetectoresEstacion();
   PrepararDetectores();
   PrepararEstadoEstacion();
   PrepararRotacion();
}

static void EmpezarRecepcion(int ahora)
{
   segDespues = segAntes = segTX = ahora;
   estado = RECIBIENDO;
   numeroIncidencias += 1;
   RecepcionesServicio(numeroIncidencias);
   AnunciarImagen(IMAGEN_ESTADO_RECEPCION);
   PonerEstado(ESTADO_RECEPCION);
   grabarFicheroSonido = TRUE;
   if (parametroLogTX)
      EntradaInicio();
   if (parametroRepe) {
      estadoRepe = REPE_PEDIDA;
   } else if (TransmisorEncendido()) {
      Llavear(TRUE);
      EmpezarTonoCtcssTx();
   }
}

// Talk time exceeded: the reception is cut and new signal is ignored for
// segSancion seconds.
static void EmpezarSancion(int ahora)
{
   sancionTope = TRUE;
   segTX = ahora;
   AnunciarImagen(IMAGEN_ESTADO_SANCION);
   grabarFicheroSonido = FALSE;
   if (parametroLogTX)
      EntradaSancion();
   RecepcionTerminada();
   if (parametroRepe)
      estadoRepe = REPE_TERMINADA;
   else if (TransmisorEncendido())
      TerminarLlaveDirecta(2);
   PonerEstado(ESTADO_SANCION);
   estado = ESCUCHANDO;
}

static void TerminarRecepcion(int ahora)
{
   segAntes = ahora;
   AnunciarImagen(IMAGEN_ESTADO_FIN);
   grabarFicheroSonido = FALSE;
   if (parametroLogTX)
      EntradaFin();
   RecepcionTerminada();
   if (parametroRepe) {
      estadoRepe = REPE_TERMINADA;
   } else {
      if (TransmisorEncendido())
         TerminarLlaveDirecta(3);
      PonerEstado(ESTADO_ESPERA);
   }
   estado = ESCUCHANDO;
   segTX = segDespues;
   finTX = TRUE;
}

// Listening, block above the threshold: a penalty or hold-off whose time
// has run out is cleared; with neither in force a reception starts.
static void EscucharConSenal(int ahora)
{
   if (sancionTope) {
      if (ahora - segTX >= segSancion) {
         sancionTope = FALSE;
         AnunciarImagen(IMAGEN_ESTADO_ESPERA);
         PonerEstado(ESTADO_ESPERA);
      }
   } else if (finTX) {
      if (ahora - segTX >= segFinTX) {
         finTX = FALSE;
         AnunciarImagen(IMAGEN_ESTADO_ESPERA);
      }
   } else {
      EmpezarRecepcion(ahora);
   }
}

// Listening, block below the threshold: once a penalty or hold-off has run
// out, the standby picture again; the flag stays.
static void EscucharSinSenal(int ahora)
{
   if (sancionTope) {
      if (ahora - segTX >= segSancion) {
         AnunciarImagen(IMAGEN_ESTADO_ESPERA);
         PonerEstado(ESTADO_ESPERA);
      }
   } else if (finTX) {
      if (ahora - segTX >= segFinTX)
         AnunciarImagen(IMAGEN_ESTADO_ESPERA);
   }
}

static void RecibirConSenal(int ahora)
{
   segAntes = segDespues = ahora;
   if (ahora - segTX >= segTope)
      EmpezarSancion(ahora);
}

static void RecibirSinSenal(int ahora)
{
   segDespues = ahora;
   if (ahora - segAntes >= segSilencio && !DtmfRetieneRecepcion())
      TerminarRecepcion(ahora);
}

static void PasoRecepcion()
{
   int ahora = segundos;
   Bloque bloque = BloqueCapturado();
   int encima = AlimentarDetectores(&bloque);
   if (encima)
      SenalRecibida(ahora);
   if (estado == ESCUCHANDO) {
      if (encima)
         EscucharConSenal(ahora);
      else
         EscucharSinSenal(ahora);
   } else {
      if (encima)
         RecibirConSenal(ahora);
      else
         RecibirSinSenal(ahora);
   }
}

static void PasoRepetidor()
{
   if (estadoRepe == REPE_PEDIDA) {
      EmpezarGrabacionRepe();
      estadoRepe = REPE_GRABANDO;
   } else if (estadoRepe == REPE_GRABANDO) {
      AnadirBloqueRepe();
   } else if (estadoRepe == REPE_TERMINADA) {
      AnadirBloqueRepe();
      estadoRepe = REPE_INACTIVO;
      ReproducirRecepcion();
   }
}

// No block ready yet: the pass sleeps until the next block arrives (blocks
// come every 50 ms or so), a key is pressed, an end is requested or the
// seconds counter moves (each wakes despertadorCiclo), and the pass goes on
// to the beacon check. A device that delivers nothing still has the key, the
// end request and the beacon's time checked each time they can have changed.
static void EsperarSinBloque()
{
   EsperarBloqueCaptura(MS_ESPERA_BLOQUE);
}

// Due segundosBaliza seconds after the previous one, and only while
// Listening; one due while the transmitter is off is skipped.
static void ComprobarBaliza()
{
   if (balizaActiva && estado == ESCUCHANDO && segundos - segBaliza >= segundosBaliza) {
      segBaliza = segundos;
      if (TransmisorEncendido())
         EnviarBaliza();
   }
}

// A PTT device that is not open (not there at the start, unplugged, held by
// another program) is looked for every SEGUNDOS_REINTENTO_PTT seconds, so
// that it is taken and released before the next transmission needs it.
static void ComprobarPtt()
{
   if (segundos - segPtt >= SEGUNDOS_REINTENTO_PTT) {
      segPtt = segundos;
      ReabrirLlave();
      RevisarServicio();
   }
}

// An identification owed, sent as a transmission of its own, only while
// Listening with the transmitter on.
static void ComprobarIdentificacion()
{
   if (estado == ESCUCHANDO && TransmisorEncendido() && IdentificarAhora(segundos))
      EnviarIdentificacion();
}

// A reception the tone squelch opened: the blocks heard while the tone was
// being confirmed go first into the recording and grabar.raw.
static void PasoBloquesPrevios()
{
   unsigned char *actual = bufferSonido;
   for (int k = 0; k < BloquesPrevios(); k++) {
      bufferSonido = BloquePrevio(k);
      if (parametroRepe)
         PasoRepetidor();
      if (parametroLogRAW)
         PasoGrabacionRaw();
   }
   bufferSonido = actual;
}

int MomentoQuieto()
{
   return (estado == ESCUCHANDO && estadoRepe == REPE_INACTIVO && !grabarFicheroSonido) ? TRUE : FALSE;
}

int PasoCiclo()
{
   Latido("ciclo del repetidor");
   if (TeclaPulsada())
      return FALSE;

   if (LeerBloque()) {
      CalcularMedia();
      int escuchando = (estado == ESCUCHANDO);
      PasoRecepcion();
      if (escuchando && estado == RECIBIENDO)
         PasoBloquesPrevios();
      if (parametroEfecto != 0)
         MostrarPlugin(parametroEfecto, bufferSonido, tamBuffer, videoTemporal);
      if (parametroRepe)
         PasoRepetidor();
      if (grabarFicheroSonido && parametroLogRAW)
         PasoGrabacionRaw();
   } else {
      EsperarSinBloque();
   }
   ComprobarBaliza();
   ComprobarPtt();
   ComprobarIdentificacion();
   ComprobarControlRemoto(estado == ESCUCHANDO && estadoRepe == REPE_INACTIVO);
   int quieto = MomentoQuieto();
   ComprobarRotacion(quieto);
   if (trasPaso != NULL)
      trasPaso(quieto);
   return TRUE;
}

void CicloRepetidor()
{
   while (PasoCiclo())
      ;
}
