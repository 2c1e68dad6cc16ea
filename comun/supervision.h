// What systemd hears from a station run as a service (Type=notify): that
// the station is on the air, its state in words at every change, the
// watchdog's ping while the main thread makes progress, and its stop. All of
// it goes through platform/aviso_systemd, which sends nothing unless systemd
// gave the process its socket. From the main thread only.
#pragma once

#include "comun/salidas_estado.h"

// Reads systemd's watchdog period for this process (none: no pings). Once,
// before the first heartbeat.
void IniciarSupervision();

// The main thread made progress at `ahora` (MilisegundosMonotonos): a ping
// "WATCHDOG=1" when systemd watches and half its period has gone by since
// the last ping. Rides on the transmitter watchdog's heartbeat (Latido),
// so a stalled main thread stops the pings as it stops the heartbeats.
void LatidoServicio(long long ahora);

// The station is on the air (the capture runs, the PTT device has been
// tried): "READY=1" with its state. Also once a reload is done.
void ServicioListo();

// A reload of the station's settings has begun: "RELOADING=1" and
// "MONOTONIC_USEC=" (CLOCK_MONOTONIC now); ServicioListo when it is done.
void ServicioRecargando();

// The run is ending: "STOPPING=1".
void ServicioParando();

// The state in words ("espera", "recepcion", ...; a text that lives as long
// as the program), sent with the rest as "STATUS=" when anything changed.
void EstadoServicio(const char *estado);

// As a state output (comun/salidas_estado): each status picture's name
// told as the state.
extern const SalidaEstado salidaServicio;

// The receptions so far, told with the next state.
void RecepcionesServicio(int recepciones);

// The transmitter turned off (TRUE) or on over the air: told at once,
// ", transmisor apagado" at the end of the status while off.
void TransmisorServicio(int apagado);

// The PTT device looked at again: "STATUS=" when it opened or went away.
void RevisarServicio();
