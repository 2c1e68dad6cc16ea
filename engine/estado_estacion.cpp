/*
 * Keeps one record of the station behind a mutex, changed by the setters and handed out as a copy.
 * Each setter announces its change only after unlocking, so an output that reads the state back at
 * once does not block on a lock its own thread holds.
 */
#include "engine/estado_estacion.h"

#include <allegro.h>
#include <pthread.h>

#include "comun/parametros.h"
#include "comun/salidas_estado.h"
#include "comun/segundos.h"

const char *const nombresEstadoEstacion[ESTADOS_ESTACION] = {"espera", "recepcion", "transmision",
                                                             "baliza", "sancion",   "identificacion"};

static time_t RelojSistema()
{
   return time(NULL);
}

time_t (*relojPared)() = RelojSistema;

// Written by the main thread, read by the status file's writer.
static pthread_mutex_t cerrojoEstado = PTHREAD_MUTEX_INITIALIZER;
static EstadoEstacion actual = {};
// "espera" or "sancion": where a transmission goes back to.
static int estadoReposo = ESTADO_ESPERA;

static int Transmite(int estado)
{
   return estado == ESTADO_TRANSMISION || estado == ESTADO_BALIZA || estado == ESTADO_IDENTIFICACION;
}

// Reads `actual`, so the caller must hold the lock. An identification after "espera" counts; one
// after "transmision" does not, being part of a keying already counted.
static int CuentaComoTransmision(int anterior, int estado)
{
   if (estado == ESTADO_TRANSMISION || estado == ESTADO_BALIZA)
      return TRUE;
   if (estado == ESTADO_IDENTIFICACION)
      return anterior == ESTADO_ESPERA || anterior == ESTADO_SANCION;
   return estado == ESTADO_RECEPCION && !parametroRepe && !actual.transmisorApagado;
}

void PrepararEstadoEstacion()
{
   pthread_mutex_lock(&cerrojoEstado);
   // Saved across the wipe below, which would otherwise turn the transmitter back on in the
   // record.
   int apagado = actual.transmisorApagado;
   actual = {};
   actual.transmisorApagado = apagado;
   actual.inicio = actual.desde = relojPared();
   actual.estado = ESTADO_ESPERA;
   actual.finRecepcion = SIN_INSTANTE;
   estadoReposo = ESTADO_ESPERA;
   pthread_mutex_unlock(&cerrojoEstado);
   AnunciarCambioEstado();
}

// Called with the lock held.
static void EmpezarRecepcionEstado(time_t ahora)
{
   actual.recepciones += 1;
   actual.hayRecepcion = TRUE;
   actual.inicioRecepcion = ahora;
   actual.finRecepcion = SIN_INSTANTE;
   actual.segInicioRecepcion = segundos;
   actual.segundosRecepcion = 0;
}

void PonerEstado(int estado)
{
   pthread_mutex_lock(&cerrojoEstado);
   int anterior = actual.estado;
   // Entering the same state again keeps `desde` and the counts, and announces nothing.
   if (estado == anterior) {
      pthread_mutex_unlock(&cerrojoEstado);
      return;
   }
   time_t ahora = relojPared();
   if (CuentaComoTransmision(anterior, estado))
      actual.transmisiones += 1;
   if (estado == ESTADO_RECEPCION)
      EmpezarRecepcionEstado(ahora);
   // Only "espera" and "sancion" get here: from "sancion", a beacon leaves this alone and
   // VolverAReposo goes back to "sancion".
   if (!Transmite(estado) && estado != ESTADO_RECEPCION)
      estadoReposo = estado;
   actual.estado = estado;
   actual.desde = ahora;
   pthread_mutex_unlock(&cerrojoEstado);
   AnunciarCambioEstado();
}

void PonerTransmisorApagado(int apagado)
{
   pthread_mutex_lock(&cerrojoEstado);
   actual.transmisorApagado = apagado;
   pthread_mutex_unlock(&cerrojoEstado);
   AnunciarCambioEstado();
}

void VolverAReposo()
{
   pthread_mutex_lock(&cerrojoEstado);
   // Copied out and unlocked first, because PonerEstado takes the same mutex, which is not
   // recursive.
   int reposo = estadoReposo;
   pthread_mutex_unlock(&cerrojoEstado);
   PonerEstado(reposo);
}

void RecepcionTerminada()
{
   pthread_mutex_lock(&cerrojoEstado);
   // A second call for the same reception keeps the first end and length.
   if (actual.hayRecepcion && actual.finRecepcion == SIN_INSTANTE) {
      actual.finRecepcion = relojPared();
      actual.segundosRecepcion = segundos - actual.segInicioRecepcion;
   }
   pthread_mutex_unlock(&cerrojoEstado);
   AnunciarCambioEstado();
}

EstadoEstacion LeerEstadoEstacion()
{
   pthread_mutex_lock(&cerrojoEstado);
   EstadoEstacion copia = actual;
   pthread_mutex_unlock(&cerrojoEstado);
   // Worked out on the copy, leaving the record untouched: begun at 100 on the counter and read at
   // 130, it gives 30.
   if (copia.hayRecepcion && copia.finRecepcion == SIN_INSTANTE)
      copia.segundosRecepcion = segundos - copia.segInicioRecepcion;
   return copia;
}
