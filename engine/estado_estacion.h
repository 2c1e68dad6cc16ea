// What the station is doing, as the status file tells it (engine/fichero_estado):
// its state and since when, its counts and its last reception. The engine
// tells it each change from the main thread; each change is told at once to
// the state outputs (comun/salidas_estado), the status file's writer among them.
#pragma once

#include <ctime>

// The states, in the order of nombresEstadoEstacion.
enum {
   ESTADO_ESPERA,
   ESTADO_RECEPCION,
   ESTADO_TRANSMISION,
   ESTADO_BALIZA,
   ESTADO_SANCION,
   ESTADO_IDENTIFICACION,
   ESTADOS_ESTACION
};
// "espera", "recepcion", "transmision", "baliza", "sancion", "identificacion".
extern const char *const nombresEstadoEstacion[ESTADOS_ESTACION];

// No instant yet (a reception that has not ended).
constexpr time_t SIN_INSTANTE = (time_t)-1;

struct EstadoEstacion {
   time_t inicio;  // the engine's start, wall clock
   int estado;
   time_t desde;  // when `estado` began, wall clock
   long recepciones;
   long transmisiones;  // keyings of the transmitter (see PonerEstado)
   int hayRecepcion;    // a reception has begun since the start
   time_t inicioRecepcion;
   time_t finRecepcion;     // SIN_INSTANTE while it goes on
   int segundosRecepcion;   // on the seconds counter, to its end or to now
   int segInicioRecepcion;  // the seconds counter at its start
   int transmisorApagado;   // turned off over the air (engine/control_remoto.h)
};

// The wall clock the station's instants are read from: time(NULL); the
// tests put a clock of their own in its place.
extern time_t (*relojPared)();

// The engine starts: "espera" from now, no count, no reception.
void PrepararEstadoEstacion();

// The station enters `estado`; nothing when it is there already. A
// transmission is counted on entering "transmision" or "baliza", on
// entering "identificacion" from "espera" or "sancion" (one on its own),
// and on entering "recepcion" with the repeater off (the reception keys
// the transmitter itself). "recepcion" also begins a reception.
void PonerEstado(int estado);

// The transmitter turned off (TRUE) or on over the air. It outlives
// PrepararEstadoEstacion: the control keeps it for the whole run. While off,
// a reception with the repeater off keys nothing and counts no
// transmission.
void PonerTransmisorApagado(int apagado);

// After a transmission: back to the state it left, "espera" or "sancion".
void VolverAReposo();

// The reception going on has ended (its end, or its cut by the penalty).
void RecepcionTerminada();

// A copy of the state as it stands, the reception going on brought up to
// now.
EstadoEstacion LeerEstadoEstacion();
