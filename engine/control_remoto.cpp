#include "engine/control_remoto.h"

#include <allegro.h>
#include <cstdio>
#include <string>

#include "comun/errores.h"
#include "comun/parametros.h"
#include "comun/parametros_control.h"
#include "comun/parametros_identificacion.h"
#include "comun/segundos.h"
#include "comun/supervision.h"
#include "display/consola.h"
#include "engine/apagado_remoto.h"
#include "engine/captura.h"
#include "engine/control_dtmf.h"
#include "engine/decodificador_dtmf.h"
#include "engine/estado_estacion.h"
#include "engine/identificacion.h"
#include "engine/morse.h"
#include "engine/reproduccion.h"
#include "engine/tono.h"

static DecodificadorDtmf decodificador;
// Samples fed to the decoder since the start: the digits' clock.
static long long muestrasOidas;
// The command taken and not yet carried out (ORDEN_NINGUNA for none), and
// whether a sequence ended since the station was last free: the reception
// under way, or just ended, is not played back.
static int ordenPendiente;
static int ordenOida;
// The lock as last told.
static int bloqueoDicho;
SAMPLE *sonidoAcuse = NULL;

static int HayControl()
{
   return pinControl[0] != '\0';
}

// The off state as the status file and systemd tell it.
static void InformarTransmisor()
{
   PonerTransmisorApagado(transmisorApagado);
   TransmisorServicio(transmisorApagado);
}

void IniciarControlRemoto()
{
   muestrasOidas = 0;
   ordenPendiente = ORDEN_NINGUNA;
   ordenOida = FALSE;
   bloqueoDicho = FALSE;
   transmisorApagado = FALSE;
   PrepararControlDtmf();
   // Ready even without a PIN, for one that a reload of the station file
   // brings.
   PrepararDecodificadorDtmf(&decodificador, radioSample);
   sonidoAcuse = CrearMorse("R", cwPpm, cwTonoHz, get_mixer_frequency());
   if (sonidoAcuse == NULL)
      RutinaError("No hay memoria para crear el acuse del control remoto\n");
   if (!HayControl())
      return;
   std::string causa;
   if (!LeerTransmisorApagado(&causa))
      fprintf(stderr, "No se puede leer %s (%s): el transmisor queda apagado\n", FICHERO_TRANSMISOR, causa.c_str());
   if (transmisorApagado)
      EscribirLineaConsola("transmisor apagado por control remoto");
   InformarTransmisor();
}

void TerminarControlRemoto()
{
   DestruirMuestra(&sonidoAcuse);
}

static void LineaControl(const std::string &texto)
{
   EscribirLineaConsola(("control DTMF: " + texto).c_str());
}

// "PIN incorrecto (1 de 3 en 10 minutos)", or the lock the last one set.
static void LineaPinIncorrecto()
{
   std::string minutos = std::to_string(SEGUNDOS_BLOQUEO / 60) + " minutos";
   if (ControlBloqueado(segundos)) {
      bloqueoDicho = TRUE;
      LineaControl("PIN incorrecto, control bloqueado " + minutos);
      return;
   }
   LineaControl("PIN incorrecto (" + std::to_string(FallosPin(segundos)) + " de " + std::to_string(FALLOS_BLOQUEO) +
                " en " + std::to_string(SEGUNDOS_VENTANA_FALLOS / 60) + " minutos)");
}

// A sequence ended: told, and an accepted command kept for when the station
// is free.
static void TomarOrden(int orden)
{
   std::string texto = std::string("orden *") + OrdenDtmf() + "#";
   ordenOida = TRUE;
   switch (orden) {
   case ORDEN_APAGAR:
   case ORDEN_ENCENDER:
   case ORDEN_IDENTIFICAR:
      ordenPendiente = orden;
      LineaControl(texto + " aceptada");
      break;
   case ORDEN_DESCONOCIDA:
      LineaControl(texto + " desconocida, rechazada");
      break;
   case ORDEN_BLOQUEADA:
      LineaControl(texto + " rechazada: control bloqueado");
      break;
   default:
      LineaPinIncorrecto();
   }
}

static void AlimentarControlRemoto(const Bloque *bloque)
{
   if (!HayControl())
      return;
   char digito = AlimentarDecodificadorDtmf(&decodificador, bloque->muestras, bloque->cuenta, bloque->paso);
   muestrasOidas += bloque->cuenta;
   if (digito == 0)
      return;
   int orden = DigitoControlDtmf(digito, muestrasOidas * 1000 / bloque->frecuencia, segundos);
   if (orden != ORDEN_NINGUNA)
      TomarOrden(orden);
}

const Detector detectorControlRemoto = {"control remoto", NULL, AlimentarControlRemoto, NULL};

int DtmfRetieneRecepcion()
{
   return HayControl() && SecuenciaDtmfEnCurso(muestrasOidas * 1000 / radioSample);
}

int TransmisorEncendido()
{
   return !transmisorApagado;
}

void ReproducirRecepcion()
{
   if (TransmisorEncendido() && !ordenOida)
      ReproducirGrabacion();
   else
      VolverAReposo();
}

static void Apagar(int apagado)
{
   std::string causa;
   if (!GuardarTransmisorApagado(apagado, &causa))
      fprintf(stderr, "No se puede guardar el estado del transmisor en %s (%s): vale hasta que el programa termine\n",
              FICHERO_TRANSMISOR, causa.c_str());
   EscribirLineaConsola(apagado ? "transmisor apagado por control remoto" : "transmisor encendido por control remoto");
   InformarTransmisor();
}

static void Ejecutar(int orden)
{
   if (orden == ORDEN_ENCENDER) {
      if (transmisorApagado)
         Apagar(FALSE);
      EnviarSonidoPropio(sonidoAcuse);
   } else if (transmisorApagado) {
      LineaControl("transmisor apagado, no se transmite el acuse");
   } else if (orden == ORDEN_APAGAR) {
      EnviarSonidoPropio(sonidoAcuse);
      Apagar(TRUE);
   } else if (HayIdentificacion()) {
      EnviarIdentificacion();
   } else {
      EnviarSonidoPropio(sonidoAcuse);
   }
}

void ComprobarControlRemoto(int libre)
{
   if (!HayControl())
      return;
   if (bloqueoDicho && !ControlBloqueado(segundos)) {
      bloqueoDicho = FALSE;
      LineaControl("control desbloqueado");
   }
   if (!libre)
      return;
   ordenOida = FALSE;
   int orden = ordenPendiente;
   ordenPendiente = ORDEN_NINGUNA;
   if (orden != ORDEN_NINGUNA)
      Ejecutar(orden);
}
